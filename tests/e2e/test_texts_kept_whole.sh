#!/usr/bin/env bash
# Texts a player reads whole: the random character's sentence stays on the
# name screen under the refusal of a saved character's name, and the "LOW
# HP!" warning that would fall at the end of a full message screen goes
# whole onto the screen after "-More-".
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

# A saved Tess.
e2e_save_new_game "$game_dir"
fresh="$E2E_FRESH_DIR"
hp="$E2E_SAVED_HP"

# A random character may not take the saved name: the refusal stands under
# the sentence, which is still whole while it shows and after it.
e2e_start "$fresh" 80 25
e2e_wait_for "Welcome to the Skarn Hollows!"
e2e_keys 1
e2e_wait_for "Are you a battle-hardened veteran?"
e2e_choose 12
e2e_wait_for "What is your name?"
sentence="$(e2e_row 15)"
case "$sentence" in
  *" A "*|"A "*|*" An "*|"An "*) ;;
  *) echo "no random character's sentence on row 15: '$sentence'" >&2; exit 1 ;;
esac
e2e_type Tess
e2e_keys Enter
e2e_wait_for "You can't use a saved character's name."
e2e_expect_at 20 17 "You can't use a saved character's name."
e2e_expect_at 19 18 "Rename the save file or move it elsewhere."
[ "$(e2e_row 15)" = "$sentence" ] || { echo "the sentence changed under the refusal: '$(e2e_row 15)'" >&2; exit 1; }
e2e_keys k
e2e_wait_gone "You can't use a saved character's name." "the refusal stayed after its key"
[ "$(e2e_row 15)" = "$sentence" ] || { echo "the sentence changed after the refusal: '$(e2e_row 15)'" >&2; exit 1; }
e2e_type Rin
e2e_keys Enter
e2e_answer_first_run_tutorial
e2e_wait_for "Good luck in the depths."
e2e_quit_without_saving
e2e_stop_session

# Saved Tess gets a batch of messages that fills the message rows to column
# 51 of the third: six ailments end on the turn he rests after the load, and
# the frostbite's end gives back so much of his maximum that his hit points
# fall below a third of it. The warning then takes 25 more columns than the
# 71 there are, with room for its first two words only.
python3 - "$here" "$fresh/Tess.shd" $hp <<'PY'
import sys

sys.path.insert(0, sys.argv[1])
from save_image import read_image_showing, set_player_field, write_image

path, shown, maximum = sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
image = read_image_showing(path, shown, maximum)
fields = {
    "hitPoints": maximum // 3 + 1,  # not yet below a third: no warning on loading
    "lowHpWarned": 0,
    "warmth": 5000,  # far from every threshold of the warmth's messages
    "poisonTurns": 1,
    "bleedingTurns": 1,
    "sicknessTurns": 1,
    "frostbite": 1,
    "frostbiteMaxHpLoss": 2 * maximum,
    "frostbiteHpLoss": 0,
    "immobilisedTurns": 1,
    "horrorTurns": 1,
}
for name, value in fields.items():
    set_player_field(image, name, value)
write_image(path, image)
PY

e2e_load_from_title "$fresh" Tess "HP: $((${hp#* } / 3 + 1))/${hp#* }"
e2e_keys 5
e2e_wait_for "-More-"
e2e_expect_at 0 21 "immobilized anymore. You aren't horrified anymore. -More-"
if e2e_row 21 | grep -qF "LOW HP!"; then
  echo "the warning began before -More-: '$(e2e_row 21)'" >&2
  exit 1
fi
e2e_keys x
e2e_wait_for "LOW HP!"
[ "$(e2e_row 19)" = "**LOW HP!** Press space." ] || { echo "row 19 after -More-: '$(e2e_row 19)'" >&2; exit 1; }
e2e_keys Space
e2e_wait_gone "LOW HP!" "the warning stayed after space"
e2e_quit_without_saving
