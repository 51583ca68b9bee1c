#!/usr/bin/env bash
# The way from the first scene to each mode, through the real program, across restarts.
set -uo pipefail
velmora=$1
. "$(dirname "$0")/journey.sh"

data=$work/first
play first-park --data-dir "$data" --memory 4096 <<S
$to_menu
tap /Canvas/ParkButton
until scene HowToUseExplorePark
tap /Canvas/ConfirmButton
until scene ExploreVelmora
tap /LoadingScreen/BackButton
until scene MainMenu
tap /Canvas/ParkButton
until scene ExploreVelmora
S

# A later start goes straight to the park; the information control shows the how-to once more.
play later-park --data-dir "$data" --memory 4096 <<S
$to_menu
tap /Canvas/ParkButton
until scene ExploreVelmora
tap /LoadingScreen/BackButton
until scene MainMenu
tap /Canvas/ParkInfoButton
until scene HowToUseExplorePark
tap /Canvas/ConfirmButton
until scene MainMenu
tap /Canvas/ParkButton
until scene HowToUseExplorePark
S

# At the threshold the lighter park; below the splash's threshold the warning, then the menu on its own.
play old-park --data-dir "$work/old" --memory 3000 <<S
$to_menu
tap /Canvas/ParkButton
until scene HowToUseExplorePark
tap /Canvas/ConfirmButton
until scene ExploreVelmoraOld
tap /LoadingScreen/BackButton
until scene MainMenu
S
play warning --data-dir "$work/low" --memory 1999 <<'S'
until scene SplashScreen
tap /Canvas/ContinueButton
until scene MemoryWarning
until scene MainMenu
S
play at-threshold --data-dir "$work/edge" --memory 2000 <<S
$to_menu
S

# The table: the how-to once, confirmed, then straight in; observation and back.
play ar --data-dir "$work/ar" <<S
$to_menu
tap /Canvas/ARButton
until scene HowToUseAR
tap /Canvas/ConfirmButton
until scene ARScene
tap /Canvas/ObservationButton
until scene ObservationModeNew
tap /Canvas/ObservationButton
until scene ARScene
tap /Canvas/FactButton
wait 1.5
print /Canvas/FactsPanel/Fact
tap /Canvas/MenuButton
until scene MainMenu
tap /Canvas/ARInfoButton
until scene HowToUseAR
tap /Canvas/ConfirmButton
until scene MainMenu
tap /Canvas/ARButton
until scene ARScene
tap /Canvas/ObservationButton
until scene ObservationModeNew
tap /Canvas/FactButton
wait 1
print /Canvas/FactsPanel/Fact
S
grep -q 'Tyrannosaurus rex lived' "$work/ar.out" || { echo "no fact was shown on the table"; failures=$((failures + 1)); }
grep -q 'twelve metres from snout' "$work/ar.out" || { echo "no fact of the table's animal was shown in observation"; failures=$((failures + 1)); }

# The card dragged into the bright square: the hint that asks for it goes.
play table --data-dir "$work/table" --scene ARScene <<'S'
wait 0.5
point 876 374
hold Mouse0
wait 0.1
point 760 330
wait 0.1
point 640 292
wait 0.1
hold
until gone /Canvas/Hint
S

# A refused camera: the system asks, the user says no, the window explains; OK asks again and goes on.
play refused --data-dir "$work/refused" --deny camera <<'S'
wait 1
tap 316 660
wait 0.5
tap 952 535
wait 0.5
tap 604 660
until scene SplashScreen
wait 0.1
tap /Canvas/ContinueButton
until scene MainMenu
S

# A slider kept across a restart.
play slider --data-dir "$work/slider" <<S
$to_menu
tap /Canvas/OptionsButton
slide 0.25 /Canvas/Options/MusicRow/Slider
wait 0.5
print /Canvas/Options/MusicRow/Slider
S
play slider-again --data-dir "$work/slider" <<S
$to_menu
tap /Canvas/OptionsButton
wait 0.5
print /Canvas/Options/MusicRow/Slider
S
grep -qE '"value":0\.2(4999|5)' "$work/slider-again.out" || { echo "the music slider did not keep 0.25:"; cat "$work/slider-again.out"; failures=$((failures + 1)); }

# From the first scene, where the music object that is kept across scenes is made: the menu's narrator slider is
# the voice-over slider (opening the options wires it, and its position comes back), and the music switch silences
# the kept music.
play narrator --data-dir "$work/narrator" --memory 4096 <<S
$to_menu
tap /Canvas/OptionsButton
wait 0.1
slide 0.5 /Canvas/Options/NarratorRow/Voice_Slider
wait 0.5
tap /Canvas/Options/MusicSwitch
wait 0.5
print /PlaylistController
S
grep -qE '"playlistVolume":-90' "$work/narrator.out" ||
    { echo "the music switch did not silence the music:"; cat "$work/narrator.out"; failures=$((failures + 1)); }
play narrator-again --data-dir "$work/narrator" --memory 4096 <<S
$to_menu
tap /Canvas/OptionsButton
wait 0.5
print /Canvas/Options/NarratorRow/Voice_Slider
S
grep -qE '"value":0\.50(4999|5)' "$work/narrator-again.out" ||
    { echo "the narrator slider did not keep its position:"; cat "$work/narrator-again.out"; failures=$((failures + 1)); }

# Every scene starts alone, without errors, and is no dead end: each leads somewhere or has a way back.
for scene in Permissions Startup INITgplay ARLoading SplashScreen ObservationModeNew INIT_ObbExtractor MemoryWarning \
             MainMenu HowToUseExplorePark HowToUseAR ARScene ExploreVelmora ExploreVelmoraOld; do
    play "alone-$scene" --data-dir "$work/alone" --scene "$scene" <<'S'
wait 2
print
S
done

finish
