// What the title calls by name in the screens that live beside it and after it: world and
// level selection, the shop, the help gallery, the profile screen, the first intro and the
// credits. Each name is spelt once here, beside its typed wrapper; a name that nothing has
// defined yet does nothing (a debug line says so), so the title works before those screens
// exist.
#pragma once

#include <optional>

namespace quop {

// World and level selection.
inline constexpr const char* CREATE_LEVEL_SELECTION_UI = "createLevelSelectionUI";
inline constexpr const char* DESTROY_LEVEL_SELECTION_UI = "destroyLevelSelectionUI";
inline constexpr const char* ANIMATE_LEVEL_SELECTION_ON = "animateLevelSelectionOn";
inline constexpr const char* ANIMATE_LEVEL_SELECTION_OFF = "animateLevelSelectionOff";
inline constexpr const char* ANIMATE_LEVEL_LAYER_IN = "animateLevelLayerIn";
// The shop.
inline constexpr const char* CREATE_SHOP_UI = "createShopUI";
inline constexpr const char* DESTROY_SHOP_UI = "destroyShopUI";
inline constexpr const char* ANIMATE_ON_SHOP = "animateOnShop";
inline constexpr const char* ANIMATE_OFF_SHOP = "animateOffShop";
inline constexpr const char* ENTER_SHOP = "enterShop";
// The help gallery.
inline constexpr const char* CREATE_TITLE_TUTORIAL = "createTitleTutorial";
inline constexpr const char* DESTROY_TITLE_TUTORIAL = "destroyTitleTutorial";
inline constexpr const char* ANIMATE_TUTORIAL_ON = "animateTutorialOn";
inline constexpr const char* ANIMATE_TUTORIAL_OFF = "animateTutorialOff";
// The profile screen of the distributor edition (built with the title only in that edition).
inline constexpr const char* CREATE_PROFILE_UI = "createProfileUI";
inline constexpr const char* DESTROY_PROFILE_UI = "destroyProfileUI";
inline constexpr const char* ANIMATE_ON_PROFILE = "animateOnProfile";
inline constexpr const char* ANIMATE_OFF_PROFILE = "animateOffProfile";
inline constexpr const char* ENABLE_PROFILE_LABEL = "enableProfileLabel";
// The first world's intro and the credits.
inline constexpr const char* REPLACE_WITH_CUTSCENE_1 = "replaceWithCutScene1";
inline constexpr const char* PUSH_CREDITS = "pushCredits";

inline constexpr const char* const MENUS_NAMES_CALLED[] = {CREATE_LEVEL_SELECTION_UI,
                                                           DESTROY_LEVEL_SELECTION_UI,
                                                           ANIMATE_LEVEL_SELECTION_ON,
                                                           ANIMATE_LEVEL_SELECTION_OFF,
                                                           ANIMATE_LEVEL_LAYER_IN,
                                                           CREATE_SHOP_UI,
                                                           DESTROY_SHOP_UI,
                                                           ANIMATE_ON_SHOP,
                                                           ANIMATE_OFF_SHOP,
                                                           ENTER_SHOP,
                                                           CREATE_TITLE_TUTORIAL,
                                                           DESTROY_TITLE_TUTORIAL,
                                                           ANIMATE_TUTORIAL_ON,
                                                           ANIMATE_TUTORIAL_OFF,
                                                           CREATE_PROFILE_UI,
                                                           DESTROY_PROFILE_UI,
                                                           ANIMATE_ON_PROFILE,
                                                           ANIMATE_OFF_PROFILE,
                                                           ENABLE_PROFILE_LABEL,
                                                           REPLACE_WITH_CUTSCENE_1,
                                                           PUSH_CREDITS};

// True when something defined the name.
bool menuScreenDefined(const char* name);

// A menu state of the other side of a stack change, or nothing (MS_* of core/constants.h).
using MenuState = std::optional<int>;

void createLevelSelectionUI();
void destroyLevelSelectionUI();
void animateLevelSelectionOn(MenuState previous);
void animateLevelSelectionOff(MenuState next);
// The grid of the world whose grid was opened last, with its back button.
void animateLevelLayerIn();
void createShopUI();
void destroyShopUI();
void animateOnShop(MenuState previous);
void animateOffShop(MenuState next);
void enterShop();
void createTitleTutorial();
void destroyTitleTutorial();
void animateTutorialOn(MenuState previous);
void animateTutorialOff(MenuState next);
void createProfileUI();
void destroyProfileUI();
void animateOnProfile(MenuState other);
void animateOffProfile(MenuState other);
void enableProfileLabel(bool enabled);
void replaceWithCutScene1();
// The same intro, which then returns to the title instead of starting level 1-1.
void replaceWithCutScene1ToTitle();
void pushCredits();

}  // namespace quop
