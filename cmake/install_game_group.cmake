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
#   SKARN_SHUT_WAS       set by the shut phase: the owners and modes of the
#                        folders it shut, as they were ("name|uid:gid|mode"
#                        each, the name within the game folder, which no
#                        list can split), for a refusal of the prepare phase
#                        to name
# and, from the operator's environment, SKARN_ALL_GAMES_STOPPED=1: every
# game of an older folder has stopped, so processes the install may not
# look at do not stop the move.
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

# The install's script runs with no policies of the project's: this file
# asks for the CMake it is written for, in its own scope, so that a quoted
# word in a comparison is never read as a variable of the same name.
cmake_policy(VERSION 3.20)

set(folder "${SKARN_GAME_FOLDER}")
include("${CMAKE_CURRENT_LIST_DIR}/install_layout.cmake")

# Takes the first line of the text variable (the whole text where it has no
# newline) into the line variable, and leaves the rest in the text.
macro(skarn_take_line text_var line_var)
  string(FIND "${${text_var}}" "\n" skarn_line_end)
  if(skarn_line_end EQUAL -1)
    set(${line_var} "${${text_var}}")
    set(${text_var} "")
  else()
    string(SUBSTRING "${${text_var}}" 0 ${skarn_line_end} ${line_var})
    math(EXPR skarn_line_end "${skarn_line_end} + 1")
    string(SUBSTRING "${${text_var}}" ${skarn_line_end} -1 ${text_var})
  endif()
endmacro()

# Takes the first item of the text variable into the item variable, and
# leaves the rest in the text: a line, and the lines after it that begin
# with a blank, as the check breaks its items and as skarn_wrapped does.
macro(skarn_take_item text_var item_var)
  skarn_take_line(${text_var} ${item_var})
  while(${text_var} MATCHES "^ ")
    skarn_take_line(${text_var} skarn_item_more)
    string(APPEND ${item_var} "\n${skarn_item_more}")
  endwhile()
endmacro()

# The byte that stands for a blank no line may be broken at, in a path or a
# command: the unit separator, which no name of the report holds (the shell
# steps show every control character as '?').
string(ASCII 31 skarn_unbroken_blank)

# The text (a path, a command) with its blanks made ones that no line is
# broken at.
function(skarn_whole text var)
  string(REPLACE " " "${skarn_unbroken_blank}" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# The text in lines that fit a terminal of 80 columns: each line of it that
# is longer is broken at blanks, its lines after the first begun with the
# indent given (the third argument; none without). A path or a command is
# never broken: the game folder, the launcher and the check are kept whole
# wherever they stand, and so is what skarn_whole made whole; a line is
# longer than 80 only where one of them is. A line that begins with blanks
# (a game, a command to run) already stands as it should, and is left
# whole. Nothing passes through a CMake list, so a ';' stays.
function(skarn_wrapped text var)
  # ARGV2 unset names the caller's, where it has one.
  set(indent "")
  if(ARGC GREATER 2)
    set(indent "${ARGV2}")
  endif()
  string(LENGTH "${indent}" indent_length)
  math(EXPR rest_width "80 - ${indent_length}")
  foreach(name IN ITEMS folder SKARN_LAUNCHER SKARN_INSTALL_CHECK)
    if(NOT "${${name}}" STREQUAL "")
      skarn_whole("${${name}}" whole)
      string(REPLACE "${${name}}" "${whole}" text "${text}")
    endif()
  endforeach()
  set(wrapped "")
  while(NOT text STREQUAL "")
    skarn_take_line(text line)
    if(line MATCHES "^ ")
      string(APPEND wrapped "${line}\n")
      continue()
    endif()
    set(lead "")
    set(width 80)
    string(LENGTH "${line}" length)
    while(length GREATER width)
      # The last blank within the width ends the line; without one, the
      # word runs on to the first blank after it.
      math(EXPR within "${width} + 1")
      string(SUBSTRING "${line}" 0 ${within} head)
      string(FIND "${head}" " " cut REVERSE)
      if(cut LESS 1)
        string(FIND "${line}" " " cut)
        if(cut LESS 1)
          break()
        endif()
      endif()
      string(SUBSTRING "${line}" 0 ${cut} head)
      string(SUBSTRING "${line}" ${cut} -1 line)
      string(REGEX REPLACE "^ +" "" line "${line}")
      string(APPEND wrapped "${lead}${head}\n")
      set(lead "${indent}")
      set(width ${rest_width})
      string(LENGTH "${line}" length)
    endwhile()
    string(APPEND wrapped "${lead}${line}\n")
  endwhile()
  string(REGEX REPLACE "\n$" "" wrapped "${wrapped}")
  string(REPLACE "${skarn_unbroken_blank}" " " wrapped "${wrapped}")
  set(${var} "${wrapped}" PARENT_SCOPE)
endfunction()

# Says the text to the operator as the install's own words, in lines that
# fit a terminal.
function(skarn_say text)
  skarn_wrapped("${text}" text)
  message(NOTICE "\n${text}\n")
endfunction()

# Prints the items of the report (each begins with "-- ", its other lines,
# where the check broke it already, with blanks) as the install's status
# lines, each broken to fit a terminal, its other lines indented by three.
function(skarn_report text)
  while(NOT text STREQUAL "")
    skarn_take_item(text line)
    if(NOT line STREQUAL "")
      skarn_wrapped("${line}" line "   ")
      # message(STATUS) puts its own "-- " in front.
      string(REGEX REPLACE "^-- " "" line "${line}")
      message(STATUS "${line}")
    endif()
  endwhile()
endfunction()

# Stops the install with the text given (in pieces, put together, each
# whole, a ';' too) as its own words, first; CMake's error line follows,
# short. A refusal of the prepare phase of a move says that the older
# folder is left shut, and how to open it again or finish the move.
function(skarn_refuse)
  set(text "")
  math(EXPR last "${ARGC} - 1")
  foreach(i RANGE ${last})
    string(APPEND text "${ARGV${i}}")
  endforeach()
  string(STRIP "${text}" text)
  if(SKARN_INSTALL_PHASE STREQUAL "prepare" AND SKARN_GAME_GROUP_MOVE)
    string(APPEND text "\n\n${folder} is left shut to its players, as the move made it (root's, mode 755). "
                       "To finish the move, mend what is said above and install again for ${SKARN_GAME_GROUP}: it "
                       "moves the saves still in the folder into Saves/.")
    if(NOT "${SKARN_SHUT_WAS}" STREQUAL "")
      string(APPEND text "\n\nTo open it to its players again instead (its games could no longer reach the saves "
                         "already in Saves/), move Saves/ away and put back each folder's owner and mode:")
      foreach(state IN LISTS SKARN_SHUT_WAS)
        skarn_shut_state("${state}" path owner was)
        skarn_exact_mode("${was}" mode)
        skarn_shown_folder("${path}" shown)
        string(APPEND text "\n  chown ${owner} '${shown}' && chmod ${mode} '${shown}'")
      endforeach()
    endif()
  endif()
  skarn_say("${text}")
  message(FATAL_ERROR "The install stopped, for the reason given above.")
endfunction()

# Runs chown or chmod (the tool) with its value on the path; the error
# variable is set to what it said where it failed, else emptied. Each
# argument is passed on whole: a path may hold a ';', which a list of
# arguments would split.
function(skarn_try error_var tool value path)
  execute_process(COMMAND ${tool} "${value}" -- "${path}" RESULT_VARIABLE result ERROR_VARIABLE error)
  if(result EQUAL 0)
    set(${error_var} "" PARENT_SCOPE)
  else()
    string(STRIP "${error}" error)
    skarn_whole("${tool} ${value} -- ${path}" command)
    set(${error_var} "${command} failed: ${error}" PARENT_SCOPE)
  endif()
endfunction()

# A mode as stat(1) gives it ("755", "2775") for chmod(1) to set exactly:
# five digits, for with fewer it keeps a folder's set-group-ID bit.
function(skarn_exact_mode was var)
  string(LENGTH "${was}" length)
  math(EXPR pad "5 - ${length}")
  string(REPEAT "0" ${pad} mode)
  set(${var} "${mode}${was}" PARENT_SCOPE)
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
# like). The path is a folder or a plain file checked just before, in a
# folder only root may change. The error variable is set to what failed,
# else emptied.
function(skarn_try_own path owner mode error_var)
  skarn_exact_mode("${mode}" exact)
  skarn_try(error chown "${owner}" "${path}")
  if(error STREQUAL "")
    skarn_try(error chmod "${exact}" "${path}")
  endif()
  set(${error_var} "${error}" PARENT_SCOPE)
endfunction()

function(skarn_own path owner mode)
  skarn_try_own("${path}" "${owner}" "${mode}" error)
  if(NOT error STREQUAL "")
    skarn_refuse("${error}")
  endif()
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

# A folder as the shut found it ("name|uid:gid|mode"), in its parts, the
# name made the folder's path in the game folder.
function(skarn_shut_state state path_var owner_var mode_var)
  string(REGEX MATCH "^(.*)\\|([^|]*)\\|([^|]*)$" state "${state}")
  set(${path_var} "${folder}/${CMAKE_MATCH_1}" PARENT_SCOPE)
  set(${owner_var} "${CMAKE_MATCH_2}" PARENT_SCOPE)
  set(${mode_var} "${CMAKE_MATCH_3}" PARENT_SCOPE)
endfunction()

# A folder's path as the operator reads it: "DIR/." (the game folder itself,
# even where its path is a link) shown as "DIR".
function(skarn_shown_folder path var)
  string(REGEX REPLACE "/\\.$" "" path "${path}")
  set(${var} "${path}" PARENT_SCOPE)
endfunction()

# Puts the folders given ("name|uid:gid|mode" each, as the shut found
# them) back as they were, the last one first, and sets the variable to
# the lines that say so.
function(skarn_put_back said_var)
  set(states ${ARGN})
  list(REVERSE states)
  set(paths "")
  set(said "")
  foreach(state IN LISTS states)
    skarn_shut_state("${state}" path owner was)
    skarn_try_own("${path}" "${owner}" "${was}" error)
    skarn_shown_folder("${path}" path)
    if(NOT error STREQUAL "")
      string(APPEND said "Could not put back the owner and mode of ${path} (${owner}, ${was}): ${error}\n")
    else()
      list(PREPEND paths "${path}")
    endif()
  endforeach()
  list(JOIN paths ", " paths)
  if(NOT paths STREQUAL "")
    string(APPEND said "Put back as they were before the install, owner, group and mode: ${paths}")
  endif()
  set(${said_var} "${said}" PARENT_SCOPE)
endfunction()

# Asks skarn_install_check the question about the game folder: its answer
# into the variable, and the error variable set to why it could not answer
# (never empty then), else emptied.
function(skarn_ask_check question answer_var error_var)
  execute_process(COMMAND "${SKARN_INSTALL_CHECK}" ${question} "${folder}" RESULT_VARIABLE result
                  OUTPUT_VARIABLE answer ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(${answer_var} "${answer}" PARENT_SCOPE)
  if(result EQUAL 0)
    set(${error_var} "" PARENT_SCOPE)
  elseif(error STREQUAL "")
    set(${error_var} "it ended with ${result}" PARENT_SCOPE)
  else()
    set(${error_var} "${error}" PARENT_SCOPE)
  endif()
endfunction()

# The items of the text (each a line and the lines after it that begin with
# a blank, as the check breaks them) that the other text does not hold
# whole. The item that counts the processes out of sight shortly counts as
# said where one was, whatever its count: the processes it stands for are
# no news.
function(skarn_lines_not_in text said var)
  set(new "")
  set(count_line "\nOut of sight: [0-9]+ other processes")
  while(NOT text STREQUAL "")
    skarn_take_item(text line)
    string(FIND "\n${said}\n" "\n${line}\n" at)
    if("\n${line}" MATCHES "${count_line}" AND "\n${said}" MATCHES "${count_line}")
      set(at 0)
    endif()
    if(at EQUAL -1 AND NOT line STREQUAL "")
      string(APPEND new "${line}\n")
    endif()
  endwhile()
  string(STRIP "${new}" new)
  set(${var} "${new}" PARENT_SCOPE)
endfunction()

# Says, before a move changes anything, where the install cannot see every
# process that may use the game folder: one of its games there is found only
# by a lock it holds, and one at its title menu holds none. The variable is
# set to whether it said so.
function(skarn_say_what_is_out_of_sight limited_var)
  set(${limited_var} FALSE PARENT_SCOPE)
  execute_process(COMMAND "${SKARN_INSTALL_CHECK}" sight RESULT_VARIABLE result OUTPUT_VARIABLE sight
                  ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    set(sight "Whether every process is in sight of the install could not be told (${error}).")
  endif()
  if(sight STREQUAL "")
    return()
  endif()
  set(${limited_var} TRUE PARENT_SCOPE)
  string(CONCAT text "Not every process that may use ${folder} is in sight of the install. ${sight}\n\n"
                     "A game of the folder that runs out of sight (on the host, or in another container that "
                     "shares the folder) is found only by the lock it holds while a character is in play. A game "
                     "at its title menu holds none: the move would go on, and that game could no longer save.\n\n"
                     "Make sure that no game of ${folder} runs anywhere the install cannot see, or run the install "
                     "on the host.")
  skarn_say("${text}")
endfunction()

# Sets the variable to the refusal of a move while a process runs in the
# game folder or a lock of one of its files is held, as skarn_install_check
# games tells them, or empties it. A held lock is a game in play wherever
# its holder runs: nothing passes it. Processes the install may not look
# into stop the move too, unless the operator says that every game has
# stopped (SKARN_ALL_GAMES_STOPPED=1); then they are named once, however
# often the install looks (SKARN_UNSEEN_SAID keeps what it said).
function(skarn_games_in_play refusal_var)
  skarn_ask_check(games games error)
  if(NOT error STREQUAL "")
    set(${refusal_var} "Looking for games in play in ${folder} failed: ${error}" PARENT_SCOPE)
    return()
  endif()
  # Every line of the games and held locks comes before the first "Out of
  # sight: ".
  string(FIND "\n${games}" "\nOut of sight: " at)
  if(at EQUAL -1)
    set(seen "${games}")
    set(unseen "")
  else()
    string(SUBSTRING "${games}" 0 ${at} seen)
    string(SUBSTRING "${games}" ${at} -1 unseen)
    string(STRIP "${seen}" seen)
  endif()
  if(seen STREQUAL "" AND (unseen STREQUAL "" OR "$ENV{SKARN_ALL_GAMES_STOPPED}" STREQUAL "1"))
    skarn_lines_not_in("${unseen}" "${SKARN_UNSEEN_SAID}" new)
    if(NOT new STREQUAL "")
      string(REPLACE "\n" "\n  " new "${new}")
      string(CONCAT text "SKARN_ALL_GAMES_STOPPED=1 says that every game has stopped, so the install goes on "
                         "without looking into these:\n  ${new}")
      skarn_say("${text}")
      set(SKARN_UNSEEN_SAID "${SKARN_UNSEEN_SAID}\n${unseen}" PARENT_SCOPE)
    endif()
    set(${refusal_var} "" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE "\n" "\n  " games "${games}")
  string(CONCAT text "The install changes nothing while a game of ${folder} may be in play: a game of the "
                     "older folder could not save once the folder is root's. Install for the game group once "
                     "each of these has ended:\n  ${games}\n\n"
                     "A game at its title menu counts too, though it holds no lock. This lists them again:\n"
                     "  ${SKARN_INSTALL_CHECK} games '${folder}'")
  if(seen MATCHES "(^|\n)A lock on ")
    string(APPEND text "\n\nA lock held on a file of the folder is a game in play, wherever it runs: a line "
                       "\"A lock on FILE, held by no process in sight\" is most likely a game in another "
                       "container, or on the host, that shares the folder. It must end there, its player saving. "
                       "Do not remove its lock file: the move would go on under that game, which could then save "
                       "no more. (A lock's descriptor sent into a socket and not yet received holds it too, though "
                       "no process shows it: the lock file stays until the lock is gone.)")
  endif()
  if(NOT unseen STREQUAL "")
    string(APPEND text "\n\nLines beginning \"Out of sight\" name processes the install may not look into. "
                       "Let it see them: run it as root with the capability CAP_SYS_PTRACE, which a container's "
                       "root may lack, or on the host.")
    if("$ENV{SKARN_ALL_GAMES_STOPPED}" STREQUAL "1")
      string(APPEND text " SKARN_ALL_GAMES_STOPPED=1 passes these processes, never a game above.")
    else()
      string(APPEND text " Where you know that every game of the folder has stopped, install again with "
                         "SKARN_ALL_GAMES_STOPPED=1 in the environment: it passes these processes, never a held "
                         "lock.")
    endif()
  endif()
  set(${refusal_var} "${text}" PARENT_SCOPE)
endfunction()

# The names of the game folder's files that a lock is held on, one a line.
function(skarn_held_locks var)
  skarn_ask_check(locks held error)
  if(NOT error STREQUAL "")
    skarn_refuse("Looking for games in play in ${folder} failed: ${error}")
  endif()
  set(${var} "${held}" PARENT_SCOPE)
endfunction()

# For the shell steps below: a name as one line of the install's report,
# each control character as '?' (as skarn_install_check writes names).
# And whole(): the same, each blank in it made one that no line of the
# report is broken at (see skarn_whole).
set(skarn_sh_shown [=[
  shown() {
    printf '%s' "$1" | tr '\000-\037\177' '?'
  }
  whole() {
    shown "$1" | tr ' ' '\037'
  }
]=])

# And whether the list (one name a line, as shown() writes it) holds the
# name whole. Two names that differ only there both count as listed.
string(CONCAT skarn_sh_listed "${skarn_sh_shown}" [=[
  listed() {
    set -- "$(shown "$1")" "$2"
    printf '%s\n' "$2" | (while IFS= read -r line; do [ "$line" = "$1" ] && exit 0; done; exit 1)
  }
]=])

if(SKARN_INSTALL_PHASE STREQUAL "check")
  if(NOT EXISTS "${SKARN_INSTALL_CHECK}")
    skarn_whole("make game" make_game)
    skarn_refuse("${SKARN_INSTALL_CHECK} is missing: build the game first (${make_game}), then install again.")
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
    skarn_ask_check(folder refusal error)
    if(NOT error STREQUAL "")
      skarn_refuse("Checking ${folder} for an earlier game-group install failed: ${error}")
    endif()
    if(NOT refusal STREQUAL "")
      skarn_refuse("${folder}/Saves is not the Saves/ of a game-group install: the game would not run with it "
                   "(\"${refusal}\"). Look at what it holds, move it away, then install again.")
    endif()
    skarn_stat("${folder}/Saves" "%G" installed_group)
    if(installed_group STREQUAL "" OR installed_group STREQUAL "UNKNOWN")
      skarn_whole("cmake --install" cmake_install)
      skarn_whole("chgrp GROUP ${folder}/Saves" chgrp)
      skarn_refuse("${folder} is installed for a game group, but the group of ${folder}/Saves no longer exists: "
                   "install it again with GAME_GROUP=GROUP (make) or SKARN_GAME_GROUP=GROUP (${cmake_install}) "
                   "after ${chgrp}.")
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
      skarn_whole("groupadd ${SKARN_GAME_GROUP}" groupadd)
      skarn_refuse("There is no group ${SKARN_GAME_GROUP}: make it first (${groupadd}), "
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
      skarn_whole("groupadd NEWGROUP" groupadd)
      skarn_whole("gpasswd -d NAME ${SKARN_GAME_GROUP}" gpasswd)
      skarn_whole("usermod -g OTHER NAME" usermod)
      skarn_refuse("The game group ${SKARN_GAME_GROUP} has users in it: ${names}. No player may be in the game's "
                   "group: make a new group for the game (${groupadd}) and install for that one. Taking each out "
                   "of ${SKARN_GAME_GROUP} (${gpasswd} for a member, ${usermod} for a user whose primary group it "
                   "is) is not enough by itself: every shell and session he opened before keeps the group, so he "
                   "must log in anew.")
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
        skarn_say_what_is_out_of_sight(sight_limited)
        skarn_games_in_play(refusal)
        # What the install cannot see it cannot vouch for: the operator says
        # that every game has stopped, wherever it ran, before a move goes on.
        if(refusal STREQUAL "" AND sight_limited AND NOT "$ENV{SKARN_ALL_GAMES_STOPPED}" STREQUAL "1")
          string(CONCAT refusal "The install changes nothing until you have made sure of that. Where you know "
                                "that every game of ${folder} has stopped, on the host and in every container "
                                "that shares the folder, install again with SKARN_ALL_GAMES_STOPPED=1 in the "
                                "environment: it passes what the install cannot see, never a held lock.")
        endif()
        if(NOT refusal STREQUAL "")
          skarn_refuse("${refusal}")
        endif()
      endif()
    endif()
    skarn_report("-- Installing for the game group ${SKARN_GAME_GROUP}: ${folder}")
  endif()

elseif(SKARN_INSTALL_PHASE STREQUAL "shut")
  # An older folder is shut to its players before anything in it is looked
  # at: the game folder first, then its Mortems/ and Data/, each given its
  # owner and mode of the layout. What a player did up to then is seen by
  # the looks that follow; after it, he can make, rename or remove nothing
  # there, whatever folder of it he works in.
  # Whatever stops the move from here on first puts back what it shut.
  set(shut_folders "")
  set(refusal "")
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
          set(refusal "${path} is a ${kind}, not a folder: remove it, then install again.")
          break()
        endif()
      endif()
      skarn_stat("${path}" "%u:%g|%a" state)
      list(APPEND shut_folders "${name}|${state}")
      skarn_try_own("${path}" "${owner}" "${mode}" refusal)
      if(NOT refusal STREQUAL "")
        break()
      endif()
    endforeach()
    # Whatever started since the check stops the move as well.
    if(refusal STREQUAL "")
      skarn_games_in_play(refusal)
    endif()
    # No install made a Saves/ that stands there now: a player made it while
    # the install ran. It is set aside, never taken for the game's.
    if(refusal STREQUAL "")
      string(CONCAT script "${skarn_sh_shown}" [=[
        cd "$1" || exit 1
        [ -e Saves ] || [ -L Saves ] || exit 0
        aside=Saves.set-aside
        n=1
        while [ -e "$aside" ] || [ -L "$aside" ]; do
          n=$((n + 1))
          aside="Saves.set-aside.$n"
        done
        owner="$(whole "$(stat -c %U:%G -- Saves)")"
        mv -T -- Saves "$aside" || exit 1
        echo "-- Set aside, a Saves that no install made (of $owner, made while the install ran): $aside (look at what it holds, then remove it)"
      ]=])
      execute_process(COMMAND sh -c "${script}" skarn "${folder}" RESULT_VARIABLE result OUTPUT_VARIABLE said
                      ERROR_VARIABLE error)
      skarn_report("${said}")
      if(NOT result EQUAL 0)
        string(STRIP "${error}" error)
        set(refusal "Setting aside ${folder}/Saves, which a player made while the install ran, failed: ${error}")
      endif()
    endif()
    if(NOT refusal STREQUAL "")
      skarn_put_back(said ${shut_folders})
      skarn_refuse("${refusal}\n\n${said}")
    endif()
  endif()
  set(SKARN_SHUT_WAS "${shut_folders}")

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
  # saves (with the games as loaded, NAME.shd.loaded) and its hall of fame
  # lie there. They move into Saves/ (a name Saves/ has already stays where
  # it is), each a plain file of its own: a link or a second name of another
  # file stays behind. Each goes in as a new file with its bytes and its
  # owner, whole before it takes its name, so that no player who had the old
  # one open can write into it. Lock files and left temporaries stay where
  # they are.
  string(CONCAT script "${skarn_sh_listed}" [=[
      cd "$1" || exit 1
      for f in *.shd *.shd.loaded; do
        [ -e "$f" ] || [ -L "$f" ] || continue
        listed "$f" "$3" && continue
        if [ -L "$f" ] || [ ! -f "$f" ] || [ "$(stat -c %h -- "$f")" != 1 ]; then
          echo "-- Left in the game folder, not a plain file of its own: $(whole "$f")"
        elif [ -e "Saves/$f" ] || [ -L "Saves/$f" ]; then
          echo "-- Left in the game folder, Saves/ has one of that name: $(whole "$f")"
        elif listed "${f%.loaded}.lock" "$4" || { [ "$f" = scores.shd ] && listed scores.lock "$4"; }; then
          echo "-- Left in the game folder, its game is in play: $(whole "$f")"
        else
          new="Saves/.$f.moving"
          rm -rf -- "$new" &&
            cp --preserve=ownership,timestamps -- "$f" "$new" &&
            chgrp -- "$2" "$new" && chmod 0640 -- "$new" &&
            mv -T -- "$new" "Saves/$f" && rm -f -- "$f" || exit 1
          echo "-- Moved into Saves/: $(whole "$f")"
        fi
      done
    ]=])
  execute_process(COMMAND sh -c "${script}" skarn "${folder}" "${SKARN_GAME_GROUP}" "${installed_names}" "${held}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE error)
  skarn_report("${said}")
  if(NOT result EQUAL 0)
    skarn_refuse("Moving the saves of ${folder} into Saves/ failed: ${error}")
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
      file(COPY_FILE "${path}" "${path}.new" RESULT failed)
      if(failed EQUAL 0)
        file(RENAME "${path}.new" "${path}" RESULT failed)
      endif()
      if(NOT failed EQUAL 0)
        skarn_refuse("Keeping ${path} as a new file failed: ${failed}")
      endif()
    elseif(kind STREQUAL "directory")
      skarn_report("-- Removing a folder at ${path}")
      file(REMOVE_RECURSE "${path}")
    else()
      if(before STREQUAL "keep")
        skarn_whole("${name}" whole_name)
        string(CONCAT text "-- Not kept, not a plain file of its own (a link, or a file with another name too, "
                          "is not copied): ${whole_name}")
        skarn_report("${text}")
      elseif(NOT kind MATCHES "^regular")
        skarn_report("-- Removing a ${kind} at ${path}")
      endif()
      file(REMOVE "${path}")
    endif()
  endforeach()

  # What the move leaves for the operator: what the old install's games
  # made, the players' own folders, now closed to the old players' group,
  # whatever else still belongs to that group, which its members may
  # change, and whatever a player owns, which he may change whatever its
  # group. Each file is said once, and each name is one line of the
  # report: the lists are read from find(1) as "OWNER:PATH" split by NUL,
  # every other control character made a '?' (no user or group name holds
  # a ':'). What is in a player's own Data/NAME/ is judged by the game's
  # own rule of whose files may give his game its orders, asked of the
  # install's check, which says what to do with each that it would not
  # read as it is, its remedy one that lets the game read it.
  if(SKARN_GAME_GROUP_MOVE)
    skarn_held_locks(held)
    string(CONCAT script "${skarn_sh_listed}" [=[
        cd "$1" || exit 1
        gid=$(getent group "$2" | cut -d: -f3)
        check="$4"
        lines() {
          tr '\001-\037\177' '?' | tr '\000' '\n' | sort
        }
        for f in *.lock *.tmp .*.tmp; do
          [ -e "$f" ] || [ -L "$f" ] || continue
          of="$(whole "$(stat -c %U -- "$f")")"
          if listed "$f" "$3"; then
            echo "-- Left in the game folder, held by a game that still runs: $(whole "$f") (remove it once that game has ended), of $of"
          else
            echo "-- Left in the game folder, of no use now (remove it): $(whole "$f"), of $of"
          fi
        done
        for d in Data/* Data/.[!.]*; do
          [ -e "$d" ] || [ -L "$d" ] || continue
          echo "-- Kept, a player's own folder: $(whole "$d")/ of $(whole "$(stat -c %U -- "$d")") (see that it is the player's of that name)"
          [ -d "$d" ] && [ ! -L "$d" ] || continue
          was="$(stat -c '%G, mode %a' -- "$d")"
          if [ "$(stat -c %g -- "$d")" != 0 ] && [ "$(stat -c %g -- "$d")" != "$gid" ]; then
            chgrp 0 -- "$d" || exit 1
          fi
          chmod g-ws,o-w -- "$d" || exit 1
          now="$(stat -c '%G, mode %a' -- "$d")"
          [ "$now" = "$was" ] ||
            echo "-- No longer open to its group and to others: $(whole "$d")/ (it was of the group $(whole "$was"); it is of the group $(whole "$now"))"
          if ! judged="$("$check" player-folder "$d" 2>&1)"; then
            echo "-- A player's folder whose files could not be looked at: $(whole "$d")/ ($(shown "$judged"))"
          elif [ -n "$judged" ]; then
            printf '%s\n' "$judged"
          fi
        done
        # Of the old group, but neither a player's (said below) nor in a
        # player's own folder (said above).
        { find . -maxdepth 1 ! -name . ! -name Saves ! -name '*.lock' ! -name '*.tmp' ! -gid 0 ! -gid "$gid" -uid 0 -printf '%g:%P\0'
          find Mortems ! -gid 0 ! -gid "$gid" \( -uid 0 -o -type f -links 1 ! -path 'Mortems/*/*' \) -printf '%g:%p\0'
          find Data -maxdepth 1 ! -gid 0 ! -gid "$gid" \( -uid 0 -o -type d \) -printf '%g:%p\0'; } | lines |
        while IFS=: read -r group path; do
          echo "-- Of the group $(whole "$group"), neither root's nor the game's (its users may change it as its mode lets them): $(whole "$path")"
        done
        { find . -maxdepth 1 ! -name . ! -name Saves ! -name '*.lock' ! -name '*.tmp' ! -uid 0 -printf '%u:%P\0'
          find Mortems -mindepth 1 ! -uid 0 ! \( -type f -links 1 ! -path 'Mortems/*/*' \) -printf '%u:%p\0'
          find Data -mindepth 1 -maxdepth 1 ! -type d ! -uid 0 -printf '%u:%p\0'; } | lines |
        while IFS=: read -r owner path; do
          echo "-- A player's, whatever its group (he may still change it): $(whole "$path") of $(whole "$owner") (look at it, then remove it or give it to root)"
        done
      ]=])
    execute_process(COMMAND sh -c "${script}" skarn "${folder}" "${SKARN_GAME_GROUP}" "${held}"
                            "${SKARN_INSTALL_CHECK}" RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE error)
    skarn_report("${said}")
    if(NOT result EQUAL 0)
      skarn_refuse("Looking for what the move left in ${folder} failed: ${error}")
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
  string(CONCAT text "-- Installed for the game group ${SKARN_GAME_GROUP}: ${folder}/skarn is set-group-ID, "
                    "the saves and the hall of fame are in ${folder}/Saves")
  skarn_report("${text}")
endif()
