# Install steps of a game folder installed for a game group (see
# install.cmake). The game folder and its files belong to root and no player
# may change them; the binary is set-group-ID to the game's group, which no
# player is in; the files the players share (saves, the hall of fame, the
# lock files) live in Saves/, which only that group may enter. Every name,
# owner and mode comes from install_layout.cmake. In:
#   SKARN_INSTALL_PHASE  check, shut, prepare or finish
#   SKARN_GAME_FOLDER    the installed game folder, DESTDIR included
#   SKARN_INSTALL_CHECK  the build's skarn_install_check (check, shut, prepare)
#   SKARN_LAUNCHER       the launcher, DESTDIR included (finish)
#   SKARN_GAME_GROUP     the group, as the check phase decided it: empty for
#                        an install of the game folder as it always was
#   SKARN_GAME_GROUP_MOVE  set by the check phase: true when the install
#                        makes the game folder a game-group install, false
#                        when it installs one again
# Each phase also runs alone (cmake -D...=... -P this file), so that a test
# can act between two of them as a player would.
#
# check    decides the group (SKARN_GAME_GROUP in the environment, else the
#          group of the Saves/ of an earlier game-group install) and fails
#          before anything is changed when the install cannot be made as
#          asked, or while a game of an older folder runs.
# shut     moving an older folder: shuts its players out of it, then looks
#          again for its games (stopping, with the folder put back as it
#          was) and sets aside a Saves/ a player made meanwhile.
# prepare  makes the game's folders, moves the saves and the hall of fame
#          of an older folder into Saves/, clears the names the install
#          writes, so that every file it installs is a new one that no
#          player has open, and says what it left.
# finish   gives the installed files their owners, then their modes (chown
#          clears the set-group-ID bit).

set(folder "${SKARN_GAME_FOLDER}")
include("${CMAKE_CURRENT_LIST_DIR}/install_layout.cmake")

# Fails the install with the text given (in pieces, put together), once
# the folders the move shut are as they were again.
function(skarn_refuse)
  string(JOIN "" text ${ARGN})
  skarn_put_back()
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
# count of links; both empty when nothing stands there. (if(EXISTS) is no
# answer: it says no where the user may not read the path.)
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

# stat(1)'s answer for the path in the format given, without following a link.
function(skarn_stat path format var)
  execute_process(COMMAND stat -c "${format}" -- "${path}" OUTPUT_VARIABLE out
                  ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(${var} "${out}" PARENT_SCOPE)
endfunction()

# Whether only root may change the folder: his, and its group and others
# may not write in it. In any other folder a player may have made anything.
function(skarn_only_roots path var)
  execute_process(COMMAND find -H "${path}" -maxdepth 0 -type d -uid 0 ! -perm /022
                  OUTPUT_VARIABLE found ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(found STREQUAL "")
    set(${var} FALSE PARENT_SCOPE)
  else()
    set(${var} TRUE PARENT_SCOPE)
  endif()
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
    skarn_what_is("${folder}/${name}" kind links)
    if(kind STREQUAL "")
      file(MAKE_DIRECTORY "${folder}/${name}")
      skarn_what_is("${folder}/${name}" kind links)
    endif()
    if(NOT kind STREQUAL "directory")
      skarn_refuse("${folder}/${name} is a ${kind}, not a folder: remove it, then install again.")
    endif()
    skarn_own("${folder}/${name}" "${owner}" "${mode}")
  endforeach()
endfunction()

# Puts the folders the move shut (skarn_shut: "path|uid:gid|mode" each)
# back as they were, the last one first, and says so in one line.
function(skarn_put_back)
  if(NOT DEFINED skarn_shut OR skarn_shut STREQUAL "")
    return()
  endif()
  set(states ${skarn_shut})
  list(REVERSE states)
  set(paths "")
  foreach(state IN LISTS states)
    string(REGEX MATCH "^(.*)\\|([^|]*)\\|([^|]*)$" state "${state}")
    set(path "${CMAKE_MATCH_1}")
    set(owner "${CMAKE_MATCH_2}")
    set(was "${CMAKE_MATCH_3}")
    # Five digits set the mode exactly: with fewer, chmod(1) keeps a
    # folder's set-group-ID bit.
    string(LENGTH "${was}" length)
    math(EXPR pad "5 - ${length}")
    string(REPEAT "0" ${pad} mode)
    string(APPEND mode "${was}")
    execute_process(COMMAND chown -- "${owner}" "${path}" RESULT_VARIABLE owned ERROR_VARIABLE error)
    execute_process(COMMAND chmod -- "${mode}" "${path}" RESULT_VARIABLE moded ERROR_VARIABLE error)
    if(NOT owned EQUAL 0 OR NOT moded EQUAL 0)
      message(STATUS "Could not put back the owner and mode of ${path} (${owner}, ${was}): ${error}")
    endif()
    string(REGEX REPLACE "/\\.$" "" path "${path}")
    list(PREPEND paths "${path}")
  endforeach()
  list(JOIN paths ", " paths)
  message(STATUS "Put back as they were before the install, owner, group and mode: ${paths}")
endfunction()

# Fails the move while a process runs in the game folder or has one of its
# lock files held, as skarn_install_check games tells them.
function(skarn_refuse_while_games_run)
  execute_process(COMMAND "${SKARN_INSTALL_CHECK}" games "${folder}" RESULT_VARIABLE result
                  OUTPUT_VARIABLE games ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    skarn_refuse("Looking for games in play in ${folder} failed: ${error}")
  endif()
  if(NOT games STREQUAL "")
    string(REPLACE "\n" "\n  " games "${games}")
    skarn_refuse("Games of ${folder} are in play, or other processes work in it:\n  ${games}\n"
                 "A game of the older folder could not save once the folder is root's: install for the game group "
                 "once each of these has ended (a game at its title menu too: it holds no lock). "
                 "\"${SKARN_INSTALL_CHECK} games ${folder}\" lists them again.")
  endif()
endfunction()

# The names of the game folder's files that a lock is held on, one a line.
function(skarn_held_locks var)
  execute_process(COMMAND "${SKARN_INSTALL_CHECK}" locks "${folder}" RESULT_VARIABLE result
                  OUTPUT_VARIABLE held ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    skarn_refuse("Looking for games in play in ${folder} failed: ${error}")
  endif()
  set(${var} "${held}" PARENT_SCOPE)
endfunction()

# For the shell steps below: whether the list (one name a line, each
# control character as '?', as skarn_install_check writes it) holds the
# name whole. Two names that differ only there both count as listed.
set(skarn_sh_listed [=[
  listed() {
    set -- "$(printf '%s' "$1" | tr '\000-\037\177' '?')" "$2"
    printf '%s\n' "$2" | (while IFS= read -r line; do [ "$line" = "$1" ] && exit 0; done; exit 1)
  }
]=])

if(SKARN_INSTALL_PHASE STREQUAL "check")
  if(NOT EXISTS "${SKARN_INSTALL_CHECK}")
    skarn_refuse("${SKARN_INSTALL_CHECK} is missing: build the game first (make game), then install again.")
  endif()
  set(SKARN_GAME_GROUP "$ENV{SKARN_GAME_GROUP}")
  set(installed_group "")
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  # A Saves/ is an earlier game-group install's only in a game folder that
  # only root may change, and only where the game itself would run with it.
  # In a folder its players could change, any of them could have made it,
  # of a group of his own, which the install must not take for the game's.
  skarn_what_is("${folder}/Saves" saves_kind links)
  if(NOT saves_kind STREQUAL "")
    skarn_only_roots("${folder}" closed)
    skarn_stat("${folder}/Saves" "%U:%G, mode %a" saves_owner)
    if(NOT closed)
      skarn_stat("${folder}" "%U:%G, mode %a" folder_owner)
      skarn_refuse("${folder}/Saves is not the Saves/ of a game-group install: it is a ${saves_kind} of "
                   "${saves_owner}, in a game folder that others than root may change (${folder_owner}), so "
                   "a player may have made it. Look at what it holds, move it away, then install again.")
    endif()
    if(NOT uid STREQUAL "0")
      skarn_stat("${folder}/Saves" "%G" saves_group)
      skarn_refuse("${folder} is installed for the game group ${saves_group}: install it again as root.")
    endif()
    execute_process(COMMAND "${SKARN_INSTALL_CHECK}" folder "${folder}" RESULT_VARIABLE result
                    OUTPUT_VARIABLE refusal ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0)
      skarn_refuse("Checking ${folder} for an earlier game-group install failed: ${error}")
    endif()
    if(NOT refusal STREQUAL "")
      skarn_refuse("${folder}/Saves is not the Saves/ of a game-group install: the game would not run with it "
                   "(\"${refusal}\"). Look at what it holds, move it away, then install again.")
    endif()
    skarn_stat("${folder}/Saves" "%G" installed_group)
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
    if(NOT uid STREQUAL "0")
      skarn_refuse("Installing for the game group ${SKARN_GAME_GROUP} needs root: the game folder must belong to root.")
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
                   "group: make a new group for the game (groupadd NEWGROUP) and install for that one. Taking "
                   "each out of ${SKARN_GAME_GROUP} (gpasswd -d NAME ${SKARN_GAME_GROUP} for a member, usermod -g "
                   "OTHER NAME for a user whose primary group it is) is not enough by itself: every shell and "
                   "session he opened before keeps the group, so he must log in anew.")
    endif()
    # A folder of the game's whose place something else has taken is left
    # for the operator to look at, before anything is changed.
    foreach(entry IN LISTS SKARN_LAYOUT_FOLDERS)
      skarn_layout_entry("${entry}" name)
      if(name STREQUAL ".")
        continue()
      endif()
      skarn_what_is("${folder}/${name}" kind links)
      if(NOT kind STREQUAL "" AND NOT kind STREQUAL "directory")
        skarn_refuse("${folder}/${name} is a ${kind}, not a folder: remove it, then install again.")
      endif()
    endforeach()
    # A game of an older install in play keeps its save in the game folder
    # and writes it there: once the folder is root's, it could not. Installing
    # again over a game-group install moves nothing; its games go on in Saves/.
    set(SKARN_GAME_GROUP_MOVE FALSE)
    if(installed_group STREQUAL "")
      set(SKARN_GAME_GROUP_MOVE TRUE)
      if(IS_DIRECTORY "${folder}")
        skarn_refuse_while_games_run()
      endif()
    endif()
    message(STATUS "Installing for the game group ${SKARN_GAME_GROUP}: ${folder}")
  endif()

elseif(SKARN_INSTALL_PHASE STREQUAL "shut")
  # An older folder is shut to its players before anything in it is looked
  # at: the game folder first, then its Mortems/ and Data/, each given its
  # owner and mode of the layout. What a player did up to then is seen by
  # the looks that follow; after it, he can make, rename or remove nothing
  # there, whatever folder of it he works in.
  set(skarn_shut "")
  if(SKARN_GAME_GROUP_MOVE AND IS_DIRECTORY "${folder}")
    foreach(entry IN LISTS SKARN_LAYOUT_FOLDERS)
      skarn_layout_entry("${entry}" name owner mode)
      skarn_layout_owner("${owner}" "${SKARN_GAME_GROUP}" owner)
      # "folder/." is the game folder itself, even where its path is a link.
      set(path "${folder}/${name}")
      if(name STREQUAL ".")
      elseif(name STREQUAL "Saves")
        continue()
      else()
        skarn_what_is("${path}" kind links)
        if(kind STREQUAL "")
          continue()
        elseif(NOT kind STREQUAL "directory")
          skarn_refuse("${path} is a ${kind}, not a folder: remove it, then install again.")
        endif()
      endif()
      skarn_stat("${path}" "%u:%g|%a" state)
      list(APPEND skarn_shut "${path}|${state}")
      skarn_own("${path}" "${owner}" "${mode}")
    endforeach()
    # Whatever started since the check stops the move as well.
    skarn_refuse_while_games_run()
    set(skarn_shut "")
    # No install made a Saves/ that stands there now: a player made it while
    # the install ran. It is set aside, never taken for the game's.
    execute_process(
      COMMAND sh -c [=[
        cd "$1" || exit 1
        [ -e Saves ] || [ -L Saves ] || exit 0
        aside=Saves.set-aside
        n=1
        while [ -e "$aside" ] || [ -L "$aside" ]; do
          n=$((n + 1))
          aside="Saves.set-aside.$n"
        done
        owner="$(stat -c %U:%G -- Saves)"
        mv -T -- Saves "$aside" || exit 1
        echo "-- Set aside, a Saves that no install made (of $owner, made while the install ran): $aside (look at what it holds, then remove it)"
      ]=] skarn "${folder}"
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      skarn_refuse("Setting aside ${folder}/Saves failed.")
    endif()
  endif()

elseif(SKARN_INSTALL_PHASE STREQUAL "prepare")
  file(MAKE_DIRECTORY "${folder}")
  skarn_own_folders("${SKARN_GAME_GROUP}")

  # The data files of the layout are no saves, whatever their names.
  set(installed_names "")
  foreach(entry IN LISTS SKARN_LAYOUT_FILES)
    skarn_layout_entry("${entry}" name)
    string(APPEND installed_names "${name}\n")
  endforeach()
  # A game that started since the shut phase's look holds its lock file: its
  # save, or the hall of fame for scores.lock, stays in the game folder.
  skarn_held_locks(held)

  # An older install let the players write in the game folder itself: its
  # saves and its hall of fame lie there. They move into Saves/ (a name
  # Saves/ has already stays where it is), each a plain file of its own:
  # a link or a second name of another file stays behind. Each goes in as
  # a new file with its bytes and its owner, whole before it takes its
  # name, so that no player who had the old one open can write into it.
  # Lock files and left temporaries stay where they are.
  string(CONCAT script "${skarn_sh_listed}" [=[
      cd "$1" || exit 1
      for f in *.shd; do
        [ -e "$f" ] || [ -L "$f" ] || continue
        listed "$f" "$3" && continue
        if [ -L "$f" ] || [ ! -f "$f" ] || [ "$(stat -c %h -- "$f")" != 1 ]; then
          echo "-- Left in the game folder, not a plain file of its own: $f"
        elif [ -e "Saves/$f" ] || [ -L "Saves/$f" ]; then
          echo "-- Left in the game folder, Saves/ has one of that name: $f"
        elif listed "$f.lock" "$4" || { [ "$f" = scores.shd ] && listed scores.lock "$4"; }; then
          echo "-- Left in the game folder, its game is in play: $f"
        else
          new="Saves/.$f.moving"
          rm -rf -- "$new" &&
            cp --preserve=ownership,timestamps -- "$f" "$new" &&
            chgrp -- "$2" "$new" && chmod 0640 -- "$new" &&
            mv -T -- "$new" "Saves/$f" && rm -f -- "$f" || exit 1
          echo "-- Moved into Saves/: $f"
        fi
      done
    ]=])
  execute_process(COMMAND sh -c "${script}" skarn "${folder}" "${SKARN_GAME_GROUP}" "${installed_names}" "${held}"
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
  # made, the players' own folders, now closed to the old players' group,
  # and whatever else still belongs to that group, which its members may
  # change.
  if(SKARN_GAME_GROUP_MOVE)
    skarn_held_locks(held)
    string(CONCAT script "${skarn_sh_listed}" [=[
        cd "$1" || exit 1
        gid=$(getent group "$2" | cut -d: -f3)
        for f in *.lock *.tmp .*.tmp; do
          [ -e "$f" ] || [ -L "$f" ] || continue
          if listed "$f" "$3"; then
            echo "-- Left in the game folder, held by a game that still runs: $f (remove it once that game has ended)"
          else
            echo "-- Left in the game folder, of no use now (remove it): $f"
          fi
        done
        for d in Data/* Data/.[!.]*; do
          [ -e "$d" ] || [ -L "$d" ] || continue
          echo "-- Kept, a player's own folder: $d/ of $(stat -c %U -- "$d") (see that it is the player's of that name)"
          [ -d "$d" ] && [ ! -L "$d" ] || continue
          was="$(stat -c '%G, mode %a' -- "$d")"
          if [ "$(stat -c %g -- "$d")" != 0 ] && [ "$(stat -c %g -- "$d")" != "$gid" ]; then
            chgrp 0 -- "$d" || exit 1
          fi
          chmod g-ws,o-w -- "$d" || exit 1
          now="$(stat -c '%G, mode %a' -- "$d")"
          [ "$now" = "$was" ] ||
            echo "-- No longer open to its group and to others: $d/ (it was of the group $was; it is of the group $now)"
        done
        { find . -maxdepth 1 ! -name . ! -name Saves ! -name '*.lock' ! -name '*.tmp' ! -gid 0 ! -gid "$gid" -printf '%P|%g\n'
          find Mortems Data ! -gid 0 ! -gid "$gid" -printf '%p|%g\n'; } | sort |
        while IFS='|' read -r path owner_group; do
          echo "-- Of the group $owner_group, neither root's nor the game's (its users may change it as its mode lets them): $path"
        done
      ]=])
    execute_process(COMMAND sh -c "${script}" skarn "${folder}" "${SKARN_GAME_GROUP}" "${held}"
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
