# The installed game folder, stated once: every file the install writes and
# every folder a game-group install makes, with its owner and mode there.
# install.cmake makes its install() calls from these lists, and every phase
# of install_game_group.cmake takes its names from them, so a new data file
# is one line here. Included at configure time and by the install's steps,
# so it sets plain lists and needs nothing else.

# The files of the game folder, in the order they are installed, one entry
# "name|from|owner|mode|before" each:
#   name    the name in the game folder
#   from    "target:T" the binary of the build's target T; "build:F" the
#           file F of the game folder the build lays out; "source:F" the
#           file F of the source tree; "operator:F" the operator's file,
#           written from the source tree's F only where it is missing or
#           still equal to the default before (install_keybindings.cmake)
#   owner   owner:group in a game-group install (GROUP: the game's group)
#   mode    its mode there
#   before  what a game-group install does with the file already at the
#           name before it writes: "new" removes it; "keep" keeps its bytes
#           in a new file of root's, for the key bindings step to read
# Keybindings.txt comes before Keybindings.default.txt: its step compares
# it with the default of the install before.
set(SKARN_LAYOUT_FILES
  "skarn|target:skarn|root:GROUP|2755|new"
  "items.shd|build:items.shd|root:root|0644|new"
  "monsters.shd|build:monsters.shd|root:root|0644|new"
  "floors.shd|build:floors.shd|root:root|0644|new"
  "Manual.txt|build:Manual.txt|root:root|0644|new"
  "Keybindings.txt|operator:data/Keybindings.txt|root:root|0644|keep"
  "Keybindings.default.txt|source:data/Keybindings.txt|root:root|0644|keep")

# The folders of a game-group install, "name|owner|mode" each, the game
# folder itself (".") first: giving it to root shuts the players out before
# anything in it is changed. A personal install makes none of them; the
# game makes what it needs.
set(SKARN_LAYOUT_FOLDERS
  ".|root:root|0755"
  "Mortems|root:GROUP|2775"
  "Data|root:root|0755"
  "Saves|root:GROUP|2770")

# The launcher, under the install prefix: "path|owner|mode".
set(SKARN_LAYOUT_LAUNCHER "bin/skarn|root:root|0755")

# Splits one entry of the lists above into the variables named, in order.
macro(skarn_layout_entry entry)
  string(REPLACE "|" ";" skarn_layout_fields "${entry}")
  set(skarn_layout_names ${ARGN})
  foreach(skarn_layout_name IN LISTS skarn_layout_names)
    list(POP_FRONT skarn_layout_fields ${skarn_layout_name})
  endforeach()
endmacro()
