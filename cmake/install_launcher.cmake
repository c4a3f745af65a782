# Install step for the launcher bin/skarn (see install.cmake). In:
#   SKARN_LAUNCHER     where the launcher goes, DESTDIR included
#   SKARN_GAME_FOLDER  the game folder as the installed system sees it
# A relative prefix is taken from the folder the install runs in, since the
# launcher must work from anywhere.
#
# dash, a common /bin/sh, opens a script it runs at a descriptor of 10 or
# more and stops ("/bin/sh: 0: 3: Invalid argument") where fewer than 12 may
# be open, though the game itself starts with fewer. So the kernel hands the
# launcher to env, which runs one command line of sh that reads no script:
# it changes into the game folder and execs the game. The game folder is its
# last argument. A kernel reads no more than the first 128 bytes of the line
# on older systems, and env -S is GNU's; where the folder does not fit, holds
# a newline, or env -S is missing here, the launcher is a plain sh script.
# Either way its body is a sh script doing the same, for "sh bin/skarn".
get_filename_component(game_folder "${SKARN_GAME_FOLDER}" ABSOLUTE)
get_filename_component(launcher_dir "${SKARN_LAUNCHER}" DIRECTORY)
file(MAKE_DIRECTORY "${launcher_dir}")
message(STATUS "Installing: ${SKARN_LAUNCHER}")

# For sh, the folder in single quotes: every ' in it becomes '\''.
string(REPLACE "'" "'\\''" sh_folder "${game_folder}")
# For env -S, the folder in single quotes too, where only \ and ' are
# escaped with a backslash.
string(REPLACE "\\" "\\\\" env_folder "${game_folder}")
string(REPLACE "'" "\\'" env_folder "${env_folder}")
set(first_line "#!/usr/bin/env -S sh -c 'cd \"$1\" && shift 2 && exec ./skarn \"$@\"' skarn '${env_folder}'")
string(LENGTH "${first_line}" first_length)
execute_process(COMMAND /usr/bin/env -S "sh -c 'exit 7'" RESULT_VARIABLE env_answer OUTPUT_QUIET ERROR_QUIET)
if(first_length GREATER 127 OR game_folder MATCHES "\n" OR NOT env_answer EQUAL 7)
  set(first_line "#!/bin/sh")
  message(STATUS "The launcher is a plain sh script: it needs 12 open files where /bin/sh is dash")
endif()

file(WRITE "${SKARN_LAUNCHER}.new" "${first_line}
# Starts Skarn Hollows in its game folder, from whatever folder it is run.
# Installed for one player, the game reads and writes all its files there.
# Installed for a game group, it finds its folder through its own binary,
# reads its data files there and keeps the saves, the scores and the lock
# files in Saves/, the post-mortems in Mortems/ or the player's Data/NAME/.
cd '${sh_folder}' || exit 1
exec ./skarn \"$@\"
")
file(CHMOD "${SKARN_LAUNCHER}.new" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(RENAME "${SKARN_LAUNCHER}.new" "${SKARN_LAUNCHER}")
