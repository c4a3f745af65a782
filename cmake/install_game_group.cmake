# Install steps of a game folder installed for a game group (see
# install.cmake). The game folder and its files belong to root and no player
# may change them; the binary is set-group-ID to the game's group, which no
# player is in; the files the players share (saves, the hall of fame, the
# lock files) live in Saves/, which only that group may enter. Every name,
# owner and mode comes from install_layout.cmake. In:
#   SKARN_INSTALL_PHASE  check, prepare or finish
#   SKARN_GAME_FOLDER    the installed game folder, DESTDIR included
#   SKARN_INSTALL_CHECK  the build's skarn_install_check (check, prepare)
#   SKARN_LAUNCHER       the launcher, DESTDIR included (finish)
#   SKARN_GAME_GROUP     the group, as the check phase decided it: empty for
#                        an install of the game folder as it always was
#   SKARN_GAME_GROUP_MOVE  set by the check phase: true when the install
#                        makes the game folder a game-group install, false
#                        when it installs one again
#
# check    decides the group (SKARN_GAME_GROUP in the environment, else the
#          group of an existing Saves/ that the game itself would accept)
#          and fails before anything is changed when the install cannot be
#          made as asked.
# prepare  closes the game folder to the players, makes its folders, moves
#          the saves and the hall of fame of an older group-writable install
#          into Saves/, clears the names the install writes, so that every
#          file it installs is a new one that no player has open, and says
#          what it left for the operator.
# finish   gives the installed files their owners, then their modes (chown
#          clears the set-group-ID bit).

set(folder "${SKARN_GAME_FOLDER}")
include("${CMAKE_CURRENT_LIST_DIR}/install_layout.cmake")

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

# The owner:group of the layout with the game's group for GROUP.
function(skarn_layout_owner owner group owner_var)
  string(REPLACE ":GROUP" ":${group}" owner "${owner}")
  set(${owner_var} "${owner}" PARENT_SCOPE)
endfunction()

# Gives the game's own folders their owners and modes: the game folder
# first, which shuts the players out of it. A folder's place taken by
# anything else by now is not followed: the install stops.
function(skarn_own_folders group)
  foreach(entry IN LISTS SKARN_LAYOUT_FOLDERS)
    skarn_layout_entry("${entry}" name owner mode)
    skarn_layout_owner("${owner}" "${group}" owner)
    if(name STREQUAL ".")
      skarn_own("${folder}" "${owner}" "${mode}")
      continue()
    endif()
    if(NOT EXISTS "${folder}/${name}" AND NOT IS_SYMLINK "${folder}/${name}")
      file(MAKE_DIRECTORY "${folder}/${name}")
    endif()
    skarn_what_is("${folder}/${name}" kind links)
    if(NOT kind STREQUAL "directory")
      skarn_refuse("${folder}/${name} is a ${kind}, not a folder: remove it, then install again.")
    endif()
    skarn_own("${folder}/${name}" "${owner}" "${mode}")
  endforeach()
endfunction()

# The lock files of the game folder that a running game holds, as
# skarn_install_check prints them (a list; empty when none is held).
function(skarn_held_locks list_var)
  execute_process(COMMAND "${SKARN_INSTALL_CHECK}" locks "${folder}" RESULT_VARIABLE result
                  OUTPUT_VARIABLE held ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    skarn_refuse("Looking for games in play in ${folder} failed: ${error}")
  endif()
  string(REPLACE "\n" ";" held "${held}")
  set(${list_var} "${held}" PARENT_SCOPE)
endfunction()

if(SKARN_INSTALL_PHASE STREQUAL "check")
  if(NOT EXISTS "${SKARN_INSTALL_CHECK}")
    skarn_refuse("${SKARN_INSTALL_CHECK} is missing: build the game first (make game), then install again.")
  endif()
  set(SKARN_GAME_GROUP "$ENV{SKARN_GAME_GROUP}")
  set(installed_group "")
  # A Saves/ is an earlier game-group install's only where the game itself
  # would run with it: the game folder root's and nobody else's to change,
  # Saves/ a folder of root's and of its group, closed to everyone else.
  # Anything else at that name may be a player's: in an older folder the
  # players could write, any of them could make a Saves/ of a group of his
  # own, which the install must not take for the game's group.
  if(EXISTS "${folder}/Saves" OR IS_SYMLINK "${folder}/Saves")
    execute_process(COMMAND "${SKARN_INSTALL_CHECK}" folder "${folder}" RESULT_VARIABLE result
                    OUTPUT_VARIABLE refusal ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0)
      skarn_refuse("Checking ${folder} for an earlier game-group install failed: ${error}")
    endif()
    if(NOT refusal STREQUAL "")
      skarn_refuse("${folder}/Saves is not the Saves/ of a game-group install: the game would not run with it "
                   "(\"${refusal}\"). A player may have made it: look at it, move it away, then install again.")
    endif()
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
    # Whoever is in the game's group reaches the shared files without the
    # game: every save, the hall of fame, every lock. Its members are named
    # in its entry, and the users whose primary group it is in theirs.
    string(REGEX REPLACE "^[^:]*:[^:]*:[^:]*:" "" members "${entry}")
    string(REPLACE "," ";" members "${members}")
    execute_process(COMMAND sh -c [=[getent passwd | awk -F: -v gid="$1" '$4 == gid { print $1 }']=] skarn "${gid}"
                    OUTPUT_VARIABLE primary OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REPLACE "\n" ";" primary "${primary}")
    list(APPEND members ${primary})
    list(REMOVE_ITEM members "")
    list(REMOVE_DUPLICATES members)
    if(members)
      list(JOIN members ", " names)
      skarn_refuse("The game group ${SKARN_GAME_GROUP} has users in it: ${names}. No player may be in the game's "
                   "group: take each out of it (gpasswd -d NAME ${SKARN_GAME_GROUP} for a member, usermod -g "
                   "OTHER NAME for a user whose primary group it is), or make a new group for the game, then "
                   "install again.")
    endif()
    # A folder of the game's whose place something else has taken is left
    # for the operator to look at, before anything is changed.
    foreach(entry IN LISTS SKARN_LAYOUT_FOLDERS)
      skarn_layout_entry("${entry}" name)
      if(name STREQUAL ".")
        continue()
      endif()
      if(EXISTS "${folder}/${name}" OR IS_SYMLINK "${folder}/${name}")
        skarn_what_is("${folder}/${name}" kind links)
        if(NOT kind STREQUAL "directory")
          skarn_refuse("${folder}/${name} is a ${kind}, not a folder: remove it, then install again.")
        endif()
      endif()
    endforeach()
    # A game of an older install in play keeps its save in the game folder
    # and writes it there when it ends: moved now, that save would be an
    # old one and the game's own write would fail. Installing again over a
    # game-group install moves nothing; its games go on in Saves/.
    set(SKARN_GAME_GROUP_MOVE FALSE)
    if(installed_group STREQUAL "")
      set(SKARN_GAME_GROUP_MOVE TRUE)
      if(IS_DIRECTORY "${folder}")
        skarn_held_locks(held)
        if(held)
          set(names "")
          foreach(lock IN LISTS held)
            if(lock STREQUAL "scores.lock")
              list(APPEND names "${lock} (the hall of fame)")
            else()
              string(REGEX REPLACE "\\.shd\\.lock$|\\.lock$" "" name "${lock}")
              list(APPEND names "${lock} (${name})")
            endif()
          endforeach()
          list(JOIN names ", " names)
          skarn_refuse("Games of ${folder} are in play, holding ${names}: install for the game group once "
                       "they have ended (then flock -n FILE true succeeds for each lock file).")
        endif()
      endif()
    endif()
    message(STATUS "Installing for the game group ${SKARN_GAME_GROUP}: ${folder}")
  endif()

elseif(SKARN_INSTALL_PHASE STREQUAL "prepare")
  file(MAKE_DIRECTORY "${folder}")
  skarn_own_folders("${SKARN_GAME_GROUP}")

  # The data files of the layout are no saves, whatever their names.
  set(installed_names "")
  foreach(entry IN LISTS SKARN_LAYOUT_FILES)
    skarn_layout_entry("${entry}" name)
    string(APPEND installed_names " ${name}")
  endforeach()
  # A game that started after the check still plays from the game folder,
  # now closed: its save stays where it writes it.
  set(held "")
  if(SKARN_GAME_GROUP_MOVE)
    skarn_held_locks(held)
  endif()
  list(JOIN held " " held)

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
        case " $3 " in *" $f "*) continue ;; esac
        [ -e "$f" ] || [ -L "$f" ] || continue
        if [ -L "$f" ] || [ ! -f "$f" ] || [ "$(stat -c %h -- "$f")" != 1 ]; then
          echo "-- Left in the game folder, not a plain file of its own: $f"
        elif [ -e "Saves/$f" ] || [ -L "Saves/$f" ]; then
          echo "-- Left in the game folder, Saves/ has one of that name: $f"
        else
          case " $4 " in
            *" $f.lock "*) echo "-- Left in the game folder, its game is in play: $f"; continue ;;
          esac
          new="Saves/.$f.moving"
          rm -rf -- "$new" &&
            cp --preserve=ownership,timestamps -- "$f" "$new" &&
            chgrp -- "$2" "$new" && chmod 0640 -- "$new" &&
            mv -T -- "$new" "Saves/$f" && rm -f -- "$f" || exit 1
          echo "-- Moved into Saves/: $f"
        fi
      done
    ]=] skarn "${folder}" "${SKARN_GAME_GROUP}" "${installed_names}" "${held}"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    skarn_refuse("Moving the saves of ${folder} into Saves/ failed.")
  endif()

  # The names the install writes: each one is made anew. The files the
  # install reads before it replaces them (the key bindings: the key
  # bindings step compares and keeps them) are kept as new files of their
  # bytes, by the saves' rule: only a plain file of its own. A second name
  # of another file could be any file of the system, which would then be
  # published for every player to read; it goes, as does anything there
  # that is no plain file.
  foreach(entry IN LISTS SKARN_LAYOUT_FILES)
    skarn_layout_entry("${entry}" name from owner mode before)
    set(path "${folder}/${name}")
    skarn_what_is("${path}" kind links)
    if(kind STREQUAL "")
      continue()
    endif()
    if(before STREQUAL "keep" AND kind MATCHES "^regular" AND links STREQUAL "1")
      file(REMOVE "${path}.new")
      file(COPY_FILE "${path}" "${path}.new")
      file(RENAME "${path}.new" "${path}")
    elseif(kind STREQUAL "directory")
      message(STATUS "Removing a folder at ${path}")
      file(REMOVE_RECURSE "${path}")
    else()
      if(before STREQUAL "keep")
        message(STATUS "Not kept, not a plain file of its own (a link, or a file with another name too, "
                       "is not copied): ${name}")
      elseif(NOT kind MATCHES "^regular")
        message(STATUS "Removing a ${kind} at ${path}")
      endif()
      file(REMOVE "${path}")
    endif()
  endforeach()

  # What the move leaves for the operator: what the old install's games
  # made and no game uses now, the players' own folders, and whatever still
  # belongs to the old players' group, which its members may change.
  if(SKARN_GAME_GROUP_MOVE)
    execute_process(
      COMMAND sh -c [=[
        cd "$1" || exit 1
        gid=$(getent group "$2" | cut -d: -f3)
        for f in *.lock *.tmp .*.tmp; do
          [ -e "$f" ] || [ -L "$f" ] || continue
          echo "-- Left in the game folder, of no use now (remove it): $f"
        done
        for d in Data/* Data/.[!.]*; do
          [ -e "$d" ] || [ -L "$d" ] || continue
          echo "-- Kept, a player's own folder: $d/ of $(stat -c %U -- "$d") (see that it is the player's of that name)"
        done
        { find . -maxdepth 1 ! -name . ! -name Saves ! -name '*.lock' ! -name '*.tmp' ! -gid 0 ! -gid "$gid" -printf '%P|%g\n'
          find Mortems Data ! -gid 0 ! -gid "$gid" -printf '%p|%g\n'; } | sort |
        while IFS='|' read -r path owner_group; do
          echo "-- Of the group $owner_group, neither root's nor the game's (its users may change it as its mode lets them): $path"
        done
      ]=] skarn "${folder}" "${SKARN_GAME_GROUP}"
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      skarn_refuse("Looking for what the move left in ${folder} failed.")
    endif()
  endif()

elseif(SKARN_INSTALL_PHASE STREQUAL "finish")
  skarn_own_folders("${SKARN_GAME_GROUP}")
  # Nobody but root may write the set-group-ID binary, at no moment: it is
  # root's own 0755 from the install, then of the group, then set-group-ID.
  foreach(entry IN LISTS SKARN_LAYOUT_FILES)
    skarn_layout_entry("${entry}" name from owner mode)
    skarn_layout_owner("${owner}" "${SKARN_GAME_GROUP}" owner)
    skarn_own("${folder}/${name}" "${owner}" "${mode}")
  endforeach()
  skarn_layout_entry("${SKARN_LAYOUT_LAUNCHER}" launcher owner mode)
  skarn_own("${SKARN_LAUNCHER}" "${owner}" "${mode}")
  message(STATUS "Installed for the game group ${SKARN_GAME_GROUP}: ${folder}/skarn is set-group-ID, "
                 "the saves and the hall of fame are in ${folder}/Saves")
endif()
