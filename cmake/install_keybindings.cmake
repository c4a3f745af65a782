# Install step for Keybindings.txt (see install.cmake). In:
#   SKARN_GAME_FOLDER      the installed game folder, DESTDIR included
#   SKARN_NEW_KEYBINDINGS  the default key bindings of this build
set(current "${SKARN_GAME_FOLDER}/Keybindings.txt")
set(previous_default "${SKARN_GAME_FOLDER}/Keybindings.default.txt")

set(write_it FALSE)
if(NOT EXISTS "${current}")
  set(write_it TRUE)
elseif(EXISTS "${previous_default}")
  file(SHA256 "${current}" current_hash)
  file(SHA256 "${previous_default}" previous_hash)
  if(current_hash STREQUAL previous_hash)
    set(write_it TRUE)
  endif()
endif()

if(write_it)
  # file(COPY), not file(INSTALL): the folder has DESTDIR in it already.
  # It skips a file whose copy has the same time stamp, and the old default
  # installed before may well have the new one's: the old file goes first.
  message(STATUS "Installing: ${current}")
  file(REMOVE "${current}")
  file(COPY "${SKARN_NEW_KEYBINDINGS}" DESTINATION "${SKARN_GAME_FOLDER}"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
else()
  message(STATUS "Keeping edited: ${current}")
endif()
