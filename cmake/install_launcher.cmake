# Install step for the launcher bin/skarn (see install.cmake). In:
#   SKARN_LAUNCHER     where the launcher goes, DESTDIR included
#   SKARN_GAME_FOLDER  the game folder as the installed system sees it
# A relative prefix is taken from the folder the install runs in, since the
# launcher must work from anywhere. The folder is quoted for the shell: every
# ' in it becomes '\''.
get_filename_component(game_folder "${SKARN_GAME_FOLDER}" ABSOLUTE)
string(REPLACE "'" "'\\''" quoted_folder "${game_folder}")
get_filename_component(launcher_dir "${SKARN_LAUNCHER}" DIRECTORY)
file(MAKE_DIRECTORY "${launcher_dir}")
message(STATUS "Installing: ${SKARN_LAUNCHER}")
file(WRITE "${SKARN_LAUNCHER}.new" "#!/bin/sh
# Starts Skarn Hollows in its game folder, from whatever folder it is run.
# Installed for one player, the game reads and writes all its files there.
# Installed for a game group, it finds its folder through its own binary,
# reads its data files there and keeps the saves, the scores and the lock
# files in Saves/, the post-mortems in Mortems/ or the player's Data/NAME/.
cd '${quoted_folder}' || exit 1
exec ./skarn \"$@\"
")
file(CHMOD "${SKARN_LAUNCHER}.new" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(RENAME "${SKARN_LAUNCHER}.new" "${SKARN_LAUNCHER}")
