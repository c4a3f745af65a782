# Install steps of a game folder installed for a game group (see
# install.cmake). The game folder and its files belong to root and no player
# may change them; the binary is set-group-ID to the game's group, which no
# player is in; the files the players share (saves, the hall of fame, the
# lock files) live in Saves/, which only that group may enter. In:
#   SKARN_INSTALL_PHASE  check, prepare or finish
#   SKARN_GAME_FOLDER    the installed game folder, DESTDIR included
#   SKARN_LAUNCHER       the launcher, DESTDIR included (finish)
#   SKARN_GAME_GROUP     the group, as the check phase decided it: empty for
#                        an install of the game folder as it always was
#
# check    decides the group (SKARN_GAME_GROUP in the environment, else the
#          group of an existing Saves/) and fails before anything is changed
#          when the install cannot be made as asked.
# prepare  closes the game folder to the players, makes its folders, moves
#          the saves and the hall of fame of an older group-writable install
#          into Saves/, and clears the names the install writes, so that
#          every file it installs is a new one that no player has open.
# finish   gives the installed files their owners, then their modes (chown
#          clears the set-group-ID bit).

set(folder "${SKARN_GAME_FOLDER}")

# Fails the install with the text given (in pieces, put together).
function(skarn_refuse)
  string(JOIN "" text ${ARGN})
  message(FATAL_ERROR "${text}")
endfunction()

# Runs a command that must succeed.
function(skarn_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    skarn_refuse("${command} failed: ${error}")
  endif()
endfunction()

# What stands at the path, as stat(1) names it without following a link
# ("directory", "regular file", "symbolic link", "fifo", ...), and its
# count of links; both empty when nothing stands there.
function(skarn_what_is path kind_var links_var)
  execute_process(COMMAND stat -c "%F|%h" -- "${path}" RESULT_VARIABLE result
                  OUTPUT_VARIABLE out ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(result EQUAL 0)
    string(REPLACE "|" ";" parts "${out}")
    list(GET parts 0 kind)
    list(GET parts 1 links)
  else()
    set(kind "")
    set(links "")
  endif()
  set(${kind_var} "${kind}" PARENT_SCOPE)
  set(${links_var} "${links}" PARENT_SCOPE)
endfunction()

# Gives a path its owner and group, then exactly its mode ("2770" and the
# like: chmod(1) would keep a folder's set-group-ID bit that an older
# install left). The path is a folder or a plain file checked just before,
# in a folder only root may change.
function(skarn_own path owner mode)
  skarn_run(chown "${owner}" -- "${path}")
  set(permissions "")
  string(SUBSTRING "${mode}" 0 1 special)
  if(special STREQUAL "2")
    list(APPEND permissions SETGID)
  endif()
  foreach(who OWNER:1 GROUP:2 WORLD:3)
    string(REPLACE ":" ";" parts "${who}")
    list(GET parts 0 name)
    list(GET parts 1 at)
    string(SUBSTRING "${mode}" ${at} 1 digit)
    foreach(bit 4:READ 2:WRITE 1:EXECUTE)
      string(REPLACE ":" ";" bits "${bit}")
      list(GET bits 0 value)
      list(GET bits 1 right)
      math(EXPR set "${digit} & ${value}")
      if(set)
        list(APPEND permissions ${name}_${right})
      endif()
    endforeach()
  endforeach()
  file(CHMOD "${path}" PERMISSIONS ${permissions})
endfunction()

# Gives the game's own folders their owners and modes: the game folder
# first, which shuts the players out of it. A folder's place taken by
# anything else by now is not followed: the install stops.
function(skarn_own_folders group)
  skarn_own("${folder}" root:root 0755)
  foreach(sub Mortems:root:${group}:2775 Data:root:root:0755 Saves:root:${group}:2770)
    string(REPLACE ":" ";" parts "${sub}")
    list(GET parts 0 name)
    list(GET parts 1 user)
    list(GET parts 2 owner_group)
    list(GET parts 3 mode)
    if(NOT EXISTS "${folder}/${name}" AND NOT IS_SYMLINK "${folder}/${name}")
      file(MAKE_DIRECTORY "${folder}/${name}")
    endif()
    skarn_what_is("${folder}/${name}" kind links)
    if(NOT kind STREQUAL "directory")
      skarn_refuse("${folder}/${name} is a ${kind}, not a folder: remove it, then install again.")
    endif()
    skarn_own("${folder}/${name}" "${user}:${owner_group}" "${mode}")
  endforeach()
endfunction()

if(SKARN_INSTALL_PHASE STREQUAL "check")
  set(SKARN_GAME_GROUP "$ENV{SKARN_GAME_GROUP}")
  set(installed_group "")
  if(IS_DIRECTORY "${folder}/Saves" AND NOT IS_SYMLINK "${folder}/Saves")
    execute_process(COMMAND stat -c %G -- "${folder}/Saves" OUTPUT_VARIABLE installed_group
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(installed_group STREQUAL "" OR installed_group STREQUAL "UNKNOWN")
      skarn_refuse("${folder} is installed for a game group, but the group of ${folder}/Saves no longer exists: "
                   "install it again with GAME_GROUP=GROUP (make) or SKARN_GAME_GROUP=GROUP (cmake --install) "
                   "after chgrp GROUP ${folder}/Saves.")
    endif()
    if(SKARN_GAME_GROUP STREQUAL "")
      set(SKARN_GAME_GROUP "${installed_group}")
    elseif(NOT SKARN_GAME_GROUP STREQUAL installed_group)
      skarn_refuse("${folder} is installed for the game group ${installed_group}, not ${SKARN_GAME_GROUP}: "
                   "install it again without a group, or with ${installed_group}.")
    endif()
  endif()

  if(NOT SKARN_GAME_GROUP STREQUAL "")
    execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT uid STREQUAL "0")
      if(installed_group STREQUAL "")
        skarn_refuse("Installing for the game group ${SKARN_GAME_GROUP} needs root: the game folder must belong to root.")
      else()
        skarn_refuse("${folder} is installed for the game group ${installed_group}: install it again as root.")
      endif()
    endif()
    execute_process(COMMAND getent group "${SKARN_GAME_GROUP}" RESULT_VARIABLE result
                    OUTPUT_VARIABLE entry OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0)
      skarn_refuse("There is no group ${SKARN_GAME_GROUP}: make it first (groupadd ${SKARN_GAME_GROUP}), "
                   "and put no player into it.")
    endif()
    string(REGEX REPLACE "^[^:]*:[^:]*:([^:]*):.*$" "\\1" gid "${entry}")
    if(gid STREQUAL "0")
      skarn_refuse("The game group must be a group of its own, not ${SKARN_GAME_GROUP} (group 0).")
    endif()
    # A folder of the game's whose place something else has taken is left
    # for the operator to look at, before anything is changed.
    foreach(name Mortems Data Saves)
      if(EXISTS "${folder}/${name}" OR IS_SYMLINK "${folder}/${name}")
        skarn_what_is("${folder}/${name}" kind links)
        if(NOT kind STREQUAL "directory")
          skarn_refuse("${folder}/${name} is a ${kind}, not a folder: remove it, then install again.")
        endif()
      endif()
    endforeach()
    message(STATUS "Installing for the game group ${SKARN_GAME_GROUP}: ${folder}")
  endif()

elseif(SKARN_INSTALL_PHASE STREQUAL "prepare")
  file(MAKE_DIRECTORY "${folder}")
  skarn_own_folders("${SKARN_GAME_GROUP}")

  # An older install let the players write in the game folder itself: its
  # saves and its hall of fame lie there. They move into Saves/ (a name
  # Saves/ has already stays where it is), each a plain file of its own:
  # a link or a second name of another file stays behind. Each goes in as
  # a new file with its bytes and its owner, whole before it takes its
  # name, so that no player who had the old one open can write into it.
  # Lock files and left temporaries are of no use any more and stay where
  # they are.
  execute_process(
    COMMAND sh -c [=[
      cd "$1" || exit 1
      for f in *.shd; do
        case $f in items.shd|monsters.shd|floors.shd) continue ;; esac
        [ -e "$f" ] || [ -L "$f" ] || continue
        if [ -L "$f" ] || [ ! -f "$f" ] || [ "$(stat -c %h -- "$f")" != 1 ]; then
          echo "-- Left in the game folder, not a plain file of its own: $f"
        elif [ -e "Saves/$f" ] || [ -L "Saves/$f" ]; then
          echo "-- Left in the game folder, Saves/ has one of that name: $f"
        else
          new="Saves/.$f.moving"
          rm -rf -- "$new" &&
            cp --preserve=ownership,timestamps -- "$f" "$new" &&
            chgrp -- "$2" "$new" && chmod 0640 -- "$new" &&
            mv -T -- "$new" "Saves/$f" && rm -f -- "$f" || exit 1
          echo "-- Moved into Saves/: $f"
        fi
      done
    ]=] skarn "${folder}" "${SKARN_GAME_GROUP}"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    skarn_refuse("Moving the saves of ${folder} into Saves/ failed.")
  endif()

  # The names the install writes: each one is made anew. The key bindings
  # are kept (the key bindings step compares and keeps them), as new files
  # of their bytes; anything there that is no plain file goes.
  foreach(name skarn items.shd monsters.shd floors.shd Manual.txt Keybindings.txt Keybindings.default.txt)
    set(path "${folder}/${name}")
    skarn_what_is("${path}" kind links)
    if(kind STREQUAL "")
      continue()
    endif()
    if(name MATCHES "^Keybindings" AND kind MATCHES "^regular")
      file(REMOVE "${path}.new")
      file(COPY_FILE "${path}" "${path}.new")
      file(RENAME "${path}.new" "${path}")
    elseif(kind STREQUAL "directory")
      message(STATUS "Removing a folder at ${path}")
      file(REMOVE_RECURSE "${path}")
    else()
      if(NOT kind MATCHES "^regular")
        message(STATUS "Removing a ${kind} at ${path}")
      endif()
      file(REMOVE "${path}")
    endif()
  endforeach()

elseif(SKARN_INSTALL_PHASE STREQUAL "finish")
  skarn_own_folders("${SKARN_GAME_GROUP}")
  foreach(name items.shd monsters.shd floors.shd Manual.txt Keybindings.txt Keybindings.default.txt)
    skarn_own("${folder}/${name}" root:root 0644)
  endforeach()
  # Nobody but root may write the set-group-ID binary, at no moment: it is
  # root's own 0755 from the install, then of the group, then set-group-ID.
  skarn_own("${folder}/skarn" "root:${SKARN_GAME_GROUP}" 2755)
  skarn_own("${SKARN_LAUNCHER}" root:root 0755)
  message(STATUS "Installed for the game group ${SKARN_GAME_GROUP}: ${folder}/skarn is set-group-ID, "
                 "the saves and the hall of fame are in ${folder}/Saves")
endif()
