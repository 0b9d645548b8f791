// Shared by the title screen's files: its module state and the pictures it names.
#pragma once

#include "menus/title_screen.h"

namespace quop {

TitleUI& titleState();

// The four front-end sounds, loaded on every entry and unloaded on every exit.
inline constexpr const char* const TITLE_SOUNDS[] = {"UI_level_locked", "UI_level_unlocked",
                                                     "UI_shop_equip", "UI_shop_transaction"};

inline constexpr const char* TITLE_LOGO_PICTURE = "UI/title/title_logo.yaml";
inline constexpr const char* TITLE_LOGO_PICTURE_ZH = "UI/title/title_logo_zh-hans.yaml";
inline constexpr const char* TITLE_HINT_L2_PICTURE = "UI/common/common_ouya_l2_button.yaml";
inline constexpr const char* TITLE_HINT_O_PICTURE = "UI/title/title_ouya_start.yaml";
inline constexpr const char* TITLE_SFX_PICTURE = "UI/title/title_button_sfx.yaml";
inline constexpr const char* TITLE_BGM_PICTURE = "UI/title/title_button_bgm.yaml";
inline constexpr const char* TITLE_HELP_PICTURE = "UI/title/title_button_help.yaml";
inline constexpr const char* TITLE_CREDITS_PICTURE = "UI/title/title_button_credits.yaml";
inline constexpr const char* TITLE_FACEBOOK_PICTURE = "UI/common/common_facebook.yaml";
inline constexpr const char* TITLE_TWITTER_PICTURE = "UI/common/common_twitter.yaml";
inline constexpr const char* TITLE_MOREGAMES_PICTURE = "UI/title/title_button_moregames.yaml";
inline constexpr const char* TITLE_OPTION_PICTURE = "UI/title/title_button_option.yaml";
inline constexpr const char* TITLE_PLAY_PICTURE = "UI/title/title_button_play.yaml";
inline constexpr const char* TITLE_GRASS_LEFT = "Background/title/title_layer0_l.yaml";
inline constexpr const char* TITLE_GRASS_RIGHT = "Background/title/title_layer0_r.yaml";
inline constexpr const char* TITLE_BOY_PREFAB = "title_boy_guitar.prefab";
inline constexpr const char* TITLE_SCENE_PHONES = "title.dat";
inline constexpr const char* TITLE_SCENE = "title_1024.dat";

// Builds the root, the logo and the menu under it (entry steps 4 and 5) and fills the
// folder's lists; the switches are set from the save record before they get their handlers.
void buildTitleMenu();
// Purges every widget the entry built, then the root (exit step 4).
void destroyTitleMenu();
// Step 10 of the entry: the screen on top of the menu-state stack, or the shop asked for.
void reopenTitleScreen();
// Takes the title's own key handler off the stack, wherever it lies; nothing when it has none.
void removeTitleKeyHandler();

}  // namespace quop
