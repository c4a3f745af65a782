# The manual in the game folder, and the installation of the game folder.
# Included by CMakeLists.txt once the game folder and its data are laid out
# (never in the fuzz build, which has no game folder).

# The manual is plain text; the build copies it beside the binary.
add_custom_command(
  OUTPUT ${GAME_DIR}/Manual.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/Manual.txt ${GAME_DIR}/Manual.txt
  DEPENDS ${CMAKE_SOURCE_DIR}/data/Manual.txt
  VERBATIM)
add_custom_target(skarn_manual ALL DEPENDS ${GAME_DIR}/Manual.txt)
add_dependencies(skarn skarn_manual)
# The manual's test compares the game folder's copy with its source.
add_dependencies(skarn_tests skarn_manual)

# `cmake --install build --prefix DIR` puts the game folder into
# DIR/<SKARN_INSTALL_FOLDER> and a launcher into DIR/bin/skarn; what the
# game folder holds is listed once, in install_layout.cmake. The launcher
# changes into the game folder before it starts the game, so that it can be
# started from anywhere. A personal install's game reads and writes all its
# files in that folder, with the rights of whoever plays. A game-group
# install's game only reads there (the data files, the key bindings); it
# keeps the saves, the hall of fame and the lock files in its Saves/ and
# writes the post-mortems into Mortems/ or a player's own Data/NAME/.
set(SKARN_INSTALL_FOLDER "skarn-hollows" CACHE STRING
    "The game folder under the install prefix: the binary, its data files, the manual, and the players' files")
include(${CMAKE_CURRENT_LIST_DIR}/install_layout.cmake)
# The install runs skarn_install_check from the build folder before it
# changes anything, so whatever builds the game (make game, make install)
# builds it too.
add_dependencies(skarn skarn_install_check)

# Before anything else, a game folder whose path the install cannot keep
# (a backslash in it) is refused.
install(CODE "
  set(SKARN_GAME_FOLDER \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${SKARN_INSTALL_FOLDER}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/install_folder_path.cmake\")
")

# A game folder installed for a game group (SKARN_GAME_GROUP=GROUP in the
# environment of the install, or the group of an existing game-group
# install) belongs to root, its binary is set-group-ID to the group, and the
# players' shared files are in its Saves/ (see install_game_group.cmake).
# The check comes first and fails before anything is changed; the variables
# it sets live on through the install's later steps. It asks
# skarn_install_check, built beside the game, whether a Saves/ already
# there is one the game would accept (the very check the game makes), and
# which processes still run in an older folder. The shut phase then closes
# an older folder to its players before the prepare phase moves anything.
install(CODE "
  set(SKARN_GAME_FOLDER \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${SKARN_INSTALL_FOLDER}\")
  set(SKARN_INSTALL_CHECK \"$<TARGET_FILE:skarn_install_check>\")
  set(SKARN_INSTALL_PHASE check)
  include(\"${CMAKE_CURRENT_LIST_DIR}/install_game_group.cmake\")
  if(NOT SKARN_GAME_GROUP STREQUAL \"\")
    set(SKARN_INSTALL_PHASE shut)
    include(\"${CMAKE_CURRENT_LIST_DIR}/install_game_group.cmake\")
    set(SKARN_INSTALL_PHASE prepare)
    include(\"${CMAKE_CURRENT_LIST_DIR}/install_game_group.cmake\")
  endif()
")

# What an install replaces every time: the files of the layout. Saves, the
# scores file, the lock files, Mortems/ and Data/ are never installed, so
# an install over a game folder in use keeps them.
foreach(entry IN LISTS SKARN_LAYOUT_FILES)
  skarn_layout_entry("${entry}" name from)
  string(REGEX MATCH "^[^:]*" how "${from}")
  string(REGEX REPLACE "^[^:]*:" "" what "${from}")
  if(how STREQUAL "target")
    install(TARGETS ${what} RUNTIME DESTINATION ${SKARN_INSTALL_FOLDER})
  elseif(how STREQUAL "build")
    install(FILES ${GAME_DIR}/${what} DESTINATION ${SKARN_INSTALL_FOLDER} RENAME ${name})
  elseif(how STREQUAL "source")
    install(FILES ${CMAKE_SOURCE_DIR}/${what} DESTINATION ${SKARN_INSTALL_FOLDER} RENAME ${name})
  elseif(how STREQUAL "operator")
    # The operator's file (Keybindings.txt) is his to edit: it is written
    # only where it is missing or still equal to the default of the install
    # before (an unedited file follows the game's new defaults; an edited
    # one is kept). The default it is compared with is replaced after it.
    install(CODE "
      set(SKARN_GAME_FOLDER \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${SKARN_INSTALL_FOLDER}\")
      set(SKARN_NEW_KEYBINDINGS \"${CMAKE_SOURCE_DIR}/${what}\")
      include(\"${CMAKE_CURRENT_LIST_DIR}/install_keybindings.cmake\")
    ")
  else()
    message(FATAL_ERROR "install_layout.cmake: ${name} comes from ${from}, which no install step knows")
  endif()
endforeach()

# The launcher names the game folder by the prefix of this install, so it
# is written at install time: --prefix is only known then.
skarn_layout_entry("${SKARN_LAYOUT_LAUNCHER}" launcher)
install(CODE "
  set(SKARN_LAUNCHER \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${launcher}\")
  set(SKARN_GAME_FOLDER \"\${CMAKE_INSTALL_PREFIX}/${SKARN_INSTALL_FOLDER}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/install_launcher.cmake\")
")

# Last, the owners and modes of a game-group install.
install(CODE "
  if(NOT SKARN_GAME_GROUP STREQUAL \"\")
    set(SKARN_GAME_FOLDER \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${SKARN_INSTALL_FOLDER}\")
    set(SKARN_LAUNCHER \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${launcher}\")
    set(SKARN_INSTALL_PHASE finish)
    include(\"${CMAKE_CURRENT_LIST_DIR}/install_game_group.cmake\")
  endif()
")
