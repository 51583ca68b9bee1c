#!/usr/bin/env bash
# One visit from the first scene, as a new player makes it: the menu, the park, its pause and the way back, the
# table with a fact, a second voice asked for by a tap and the fact cancelled, the options with the music switched
# off, the park again with its options, a flight begun by W, and the menu again. What each scene must carry: game
# time running outside a pause, the music at its level or off with the switch, the sliders showing the stored levels,
# one voice.
set -uo pipefail
velmora=$1
. "$(dirname "$0")/journey.sh"

play visit --data-dir "$work/visit" --memory 4096 <<S
$to_menu
wait 0.5
print /PlaylistController
tap /Canvas/ParkButton
until scene HowToUseExplorePark
tap /Canvas/ConfirmButton
until scene ExploreVelmora
until active /Canvas/Controls
tap /Canvas/Controls/PauseButton
wait 0.5
print /Canvas/Paused
wait 0.5
print /Canvas/Paused
tap /Canvas/MenuButton
until scene MainMenu
wait 0.5
print /PlaylistController
wait 0.5
print /PlaylistController
tap /Canvas/ARButton
until scene HowToUseAR
tap /Canvas/ConfirmButton
until scene ARScene
tap /Canvas/FactButton
wait 1
print /PlaylistController
tap /Table/Card/Dino
tap /Canvas/RandomFactButton
wait 0.6
print /VoiceOver_AudioSource
tap /Canvas/MenuButton
until scene MainMenu
wait 2
print /PlaylistController
tap /Canvas/OptionsButton
wait 0.5
print /PlaylistController
print /Canvas/Options/MusicRow/Slider
print /Canvas/Options/EffectsRow/Slider
print /Canvas/Options/EffectsSample
print /Canvas/Options/VoiceSample
tap /Canvas/Options/MusicSwitch
wait 0.5
print /PlaylistController
tap /Canvas/Options/Close
tap /Canvas/ParkButton
until scene ExploreVelmora
until active /Canvas/Controls
print /PlaylistController
tap /Canvas/Controls/OptionsButton
wait 0.5
print /PlaylistController
print /Canvas/Options/MusicRow/Slider
print /Canvas/Options/EffectsSample
print /Canvas/Options/VoiceSample
slide 0.8 /Canvas/Options/EffectsRow/Slider
print /Canvas/Options/EffectsSample
tap /Canvas/Options/Close
hold Space
wait 3
hold W
wait 3
print /Player
hold
tap /Canvas/Controls/PauseButton
tap /Canvas/MenuButton
until scene MainMenu
wait 0.5
print /PlaylistController
S
check visit '
music = [l for l in lines if l["name"] == "PlaylistController"]
volume = lambda l: l["components"]["PlaylistController"]["playlistVolume"]
start = volume(music[0])
# From the first run on, the music plays at the stored level that the options show.
assert start == music[0]["components"]["MusicToggler"]["MusicFloat"] == 0.4, (start, music[0]["components"])
# A paused park stands still; the menu it is left for runs again.
paused = [l for l in lines if l["name"] == "Paused"]
assert paused[0]["active"] and paused[1]["time"] == paused[0]["time"], paused
assert music[2]["time"] > music[1]["time"], "the menu was entered with game time stopped"
# A fact reached through the menu lowers the kept music; a tap on the dinosaur and the locked button add no voice.
assert volume(music[3]) < start - 0.15, ("no dip", volume(music[3]), start)
voice = next(l for l in lines if l["name"] == "VoiceOver_AudioSource")
assert voice["components"]["AudioSource"]["playing"] == 1, voice["components"]["AudioSource"]
# Cancelled by leaving, the fact gives the music back; opening the options moves nothing and plays nothing.
assert abs(volume(music[4]) - start) < 0.011, ("still lowered after the cancel", volume(music[4]), start)
assert volume(music[5]) == volume(music[4]), ("the options moved the music", volume(music[5]))
sliders = [l for l in lines if l["name"] == "Slider"]
assert abs(sliders[0]["components"]["Slider"]["value"] - 0.4) < 1e-6, sliders[0]["components"]["Slider"]
assert sliders[1]["components"]["Slider"]["value"] == -5, sliders[1]["components"]["Slider"]
samples = [l for l in lines if l["name"] in ("EffectsSample", "VoiceSample")]
assert all(l["components"]["AudioSource"]["playing"] == 0 for l in samples[:4]), "a sample played by itself"
assert samples[4]["components"]["AudioSource"]["playing"] == 1, "a drag of the effects slider must play it once"
# Switched off, the music stays off in the park, its options and the menu entered again.
assert all(volume(l) <= 0 for l in music[6:]), [volume(l) for l in music[6:]]
assert len(music) == 10 and not music[-1]["components"]["MusicToggler"]["musicOn"], music[-1]["components"]
# W carries the hover into flight.
player = [l for l in lines if l["name"] == "Player"][-1]
assert player["components"]["AnimationController"]["state"] == "Ptera|Flight", player["components"]["AnimationController"]'
finish
