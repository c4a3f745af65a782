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
# DIR/<SKARN_INSTALL_FOLDER> and a launcher into DIR/bin/skarn. The game
# reads and writes its files in its working folder; the launcher changes
# into the game folder before it starts the game, so that it can be started
# from anywhere.
set(SKARN_INSTALL_FOLDER "skarn-hollows" CACHE STRING
    "The game folder under the install prefix: the binary, its data files, the manual, and the players' files")

# A game folder installed for a game group (SKARN_GAME_GROUP=GROUP in the
# environment of the install, or the group of an existing game-group
# install) belongs to root, its binary is set-group-ID to the group, and the
# players' shared files are in its Saves/ (see install_game_group.cmake).
# The check comes first and fails before anything is changed; the variables
# it sets live on through the install's later steps.
install(CODE "
  set(SKARN_GAME_FOLDER \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${SKARN_INSTALL_FOLDER}\")
  set(SKARN_INSTALL_PHASE check)
  include(\"${CMAKE_CURRENT_LIST_DIR}/install_game_group.cmake\")
  if(NOT SKARN_GAME_GROUP STREQUAL \"\")
    set(SKARN_INSTALL_PHASE prepare)
    include(\"${CMAKE_CURRENT_LIST_DIR}/install_game_group.cmake\")
  endif()
")

# What an install replaces every time. Saves, the scores file, the lock
# files, Mortems/ and Data/ are never installed, so an install over a
# game folder in use keeps them.
install(TARGETS skarn RUNTIME DESTINATION ${SKARN_INSTALL_FOLDER})
install(FILES ${GAME_DIR}/items.shd ${GAME_DIR}/monsters.shd ${GAME_DIR}/floors.shd ${GAME_DIR}/Manual.txt
        DESTINATION ${SKARN_INSTALL_FOLDER})

# Keybindings.txt is the operator's to edit: the default key bindings always
# go to Keybindings.default.txt, and Keybindings.txt is written only where
# it is missing or still equal to the default of the install before (an
# unedited file follows the game's new defaults; an edited one is kept).
# This runs before the new default replaces the old one, which it compares
# against.
install(CODE "
  set(SKARN_GAME_FOLDER \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${SKARN_INSTALL_FOLDER}\")
  set(SKARN_NEW_KEYBINDINGS \"${CMAKE_SOURCE_DIR}/data/Keybindings.txt\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/install_keybindings.cmake\")
")
install(FILES ${CMAKE_SOURCE_DIR}/data/Keybindings.txt DESTINATION ${SKARN_INSTALL_FOLDER}
        RENAME Keybindings.default.txt)

# The launcher names the game folder by the prefix of this install, so it
# is written at install time: --prefix is only known then.
install(CODE "
  set(SKARN_LAUNCHER \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/skarn\")
  set(SKARN_GAME_FOLDER \"\${CMAKE_INSTALL_PREFIX}/${SKARN_INSTALL_FOLDER}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/install_launcher.cmake\")
")

# Last, the owners and modes of a game-group install.
install(CODE "
  if(NOT SKARN_GAME_GROUP STREQUAL \"\")
    set(SKARN_GAME_FOLDER \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${SKARN_INSTALL_FOLDER}\")
    set(SKARN_LAUNCHER \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/skarn\")
    set(SKARN_INSTALL_PHASE finish)
    include(\"${CMAKE_CURRENT_LIST_DIR}/install_game_group.cmake\")
  endif()
")
