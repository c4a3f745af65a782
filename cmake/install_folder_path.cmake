# The install's first step (see install.cmake): refuses, before anything is
# made or changed, a game folder whose path the install cannot keep as it
# is. CMake's own install steps take a backslash in a path for a '/': the
# files would go into another folder than the one asked for, or the install
# would stop half done, and the launcher would name yet another. In:
#   SKARN_GAME_FOLDER  the game folder, DESTDIR included
string(FIND "${SKARN_GAME_FOLDER}" "\\" skarn_backslash)
if(NOT skarn_backslash EQUAL -1)
  message(NOTICE "
The path of the game folder holds a backslash, which CMake's install steps
take for a '/': the game would go into another folder than this one.
  ${SKARN_GAME_FOLDER}
Install it into a folder whose path holds no backslash.
")
  message(FATAL_ERROR "The install stopped, for the reason given above.")
endif()
