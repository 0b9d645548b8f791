// The game's music: one streamed track per numeric key (episodes, cutscenes, the theme song,
// the menus), faded in and out, ducked under the pause menu and the results, muted by the
// player's setting, and the shop's timed preview of a segment of a track.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/audio/audio.h"

namespace quop {

class Node;

namespace MusicManager {

// Keys of the stage music table besides the episode indices (1 to 4, 5 and 901).
inline constexpr int CUTSCENE_MUSIC = 100;
inline constexpr int THEME_MUSIC = 999;
inline constexpr int MENU_MUSIC = 1000;

// The level the current track drops to while ducked, and the time ducking, restoring and
// muting take.
inline constexpr double DUCK_LEVEL = 0.15;
inline constexpr double DUCK_SECONDS = 1.0;
// Seconds of a preview's fade-in and of its fade-out before the segment's end.
inline constexpr double PREVIEW_FADE_SECONDS = 1.5;

// The file of a key in the music folder (".mp3" on touch devices, ".ogg" elsewhere), or
// nothing for a key that is not in the table.
std::optional<std::string> stageFile(int stage);

// Unloads what the key holds, then loads and holds its track. A key that is not in the
// table, or a file that does not load, leaves the key holding nothing (logged).
void loadStage(int stage);
void unloadStage(int stage);
// Fades the key's track in to full level over `fadeTime`, looping or once. Unless `update`
// is given (whatever its value), the key becomes the current stage.
void fadeInStage(int stage, double fadeTime = 1.0, bool loop = true,
                 std::optional<bool> update = std::nullopt);
// Fades the key's track out over `fadeTime`; with `unload` the stream goes when the fade
// ends and the key is forgotten at once.
void fadeOutStage(int stage, double fadeTime = 1.0, bool unload = false);
void playMusicAtTime(int id, double time, bool loop, double volume);
void stopMusic(int id);
// The current stage's track down to DUCK_LEVEL, and back to full level.
void duck();
void restore();
// Sets the audio module's music mute, then fades the current stage's track out (muting)
// or back in, looping (unmuting).
void mute(bool isMute);

// The key made current by the last ordinary fade-in; kept after its track is unloaded.
std::optional<int> currentStage();
// The stream the key holds, or 0.
StreamId stageStream(int stage);

// --- The shop's preview. Installing loads the track and puts a preview node under the HUD
// layer; a preview ducks the current music, plays the segment from `startTime` with a fade
// in, fades out over the segment's last PREVIEW_FADE_SECONDS and stops 0.1 s after its
// end, then restores the music and calls the end callback.
void installTryMusic(int id);
void tryMusic(int id, double startTime, double endTime);
// Jumps a running preview to its fade-out.
void stopTryMusic();
void setTryMusicEndCallback(std::function<void()> cb);
// Unloads the track and removes the preview node; a preview still running gives the
// current music back its level.
void unInstallTryMusic(int id);
// The preview node while installed, else null.
Node* previewNode();
bool previewRunning();

}  // namespace MusicManager
}  // namespace quop
