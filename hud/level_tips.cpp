/*
 * Turns an episode and level number into one line of advice. The texts sit in two parallel
 * LevelTips tables, one per language, built once and shared by all callers. levelTip picks the
 * table by the language setting and passes it to levelTipFrom, which finds the list and the entry
 * or returns nothing. Position is the only link between a text and its level, so the order inside
 * each list matters.
 */
#include "hud/level_tips.h"

#include "core/constants.h"
#include "core/display.h"

namespace quop {
namespace {

// Entry i of a list belongs to level i + 1: a line added or removed in the middle shifts the tip
// of each level after it. chinese() has to keep the same order and lengths, or the two languages
// give different advice for one level.
LevelTips english() {
  LevelTips t;
  t.world[0] = {
      "Tap, and he jumps. That's all!",
      "Walls? Just hop over them.",
      "Mind the gap: jump at the edge.",
      "Up one step, down the next.",
      "Sharp grass bites. Jump it!",
      "Grab the edge, tap to climb.",
      "Gaps and ledges: look, then leap.",
      "At a ladder, tap to climb.",
      "Rungs, walls and thorns.",
      "Hop from stone to stone.",
      "Tap at the lever: open sesame!",
      "Posts turn you round. About turn!",
      "Hold the crank, keep the door.",
      "A bridge comes when you need it.",
      "An apple in a pit? Jump over.",
      "Plates keep doors open.",
      "Apples, ledges and a crank.",
      "Wait, then hop on the platform.",
      "Thorns all over: tread lightly.",
      "All the meadow's tricks at once.",
      "Jump late, jump far.",
      "Hop, skip and a moving jump.",
      "Switch back, dodge the apple.",
      "A ladder to the sky.",
      "The long meadow: pace yourself.",
  };
  t.world[1] = {
      "Hold on while the hammer falls.",
      "Swing low, climb high.",
      "Boot in, tap, fly over the gap.",
      "Boot camp: kick, grab, repeat.",
      "Boing! Bumpers bounce you up.",
      "Holes have no bottom. Jump!",
      "What springs up must fall down.",
      "Mist, rungs and hammers.",
      "Drop down, step up, turn about.",
      "Every trick in one tall tower.",
      "Low clouds, high doors.",
      "Hammers above, holes below.",
      "Go with the drift.",
      "Two ledges, one apple.",
      "An orchard in the clouds.",
      "Cranks open bridges in the sky.",
      "Round and round the tower.",
      "Up and over, and over again.",
      "Lost in the clouds? Keep going.",
      "The edge of the sky.",
      "A long drift down the clouds.",
      "Above it all, still climbing.",
      "Climb the sky, rung by rung.",
      "Cloud by cloud, gap by gap.",
      "Knock, knock on heaven's gate.",
  };
  t.world[2] = {
      "Step in here, step out there.",
      "Portals, ladders and a door.",
      "Cracking boards: don't stop now!",
      "Thin ice, quick feet.",
      "Roll the stone into the pit.",
      "Stones roll, boards crack.",
      "Bounce along the cactus path.",
      "A long canyon. Watch each step.",
      "Hop the dunes, mind the apple.",
      "Climb up to the sun.",
      "Sand falls away. Keep moving!",
      "Turn about in the desert heat.",
      "Rocks, plates and portals.",
      "Short, sharp and sandy.",
      "A portal, or a mirage?",
      "Rock faces, rolling stones.",
      "Apples ripen in the sun.",
      "Red rocks, hidden plates.",
      "The mesa is high. Climb higher.",
      "The end of the desert road.",
      "Through the sandstorm!",
      "Dry bones, sharp turns.",
      "The great canyon awaits.",
      "A long way across the sand.",
      "An oasis at last!",
  };
  // The last entry here holds a line break, so whatever draws a tip has to cope with two lines.
  t.world[3] = {
      "Speed platforms: run, jump far!",
      "Fast lane: jump early.",
      "Hop across the pond.",
      "Ledges in the dark. Feel the way.",
      "Climb by moonlight.",
      "Twit-twoo, turn round too.",
      "Deep in the woods, apples lurk.",
      "Leap from leaf to lily leaf.",
      "Apples in the night orchard.",
      "The shadow tower hides tricks.",
      "A short night. Dream fast.",
      "Spikes that glow in the dark.",
      "Islands in a moonlit pond.",
      "A tangled path: trust your feet.",
      "A long climb to midnight.",
      "Quick, before the shadow moves!",
      "A maze in the moonlight.",
      "Night apples bite the hardest.",
      "The darkest woods before dawn.",
      "The end of the forest path.",
      "Twilight: not day, not night.",
      "Hop into the dawn.",
      "The owl's tower, top to toe.",
      "Cross the night in one go.",
      "The longest night of all.\nSee you at dawn.",
  };
  // Two tips stand on each row, read left to right: the third, for level 3, starts the second row.
  t.christmas = {
      "First snow! Step lightly.",      "Icy steps, slippery turns.",
      "Up the chimney, the other way.", "Snow drifts and rolling stones.",
      "A frosty gap to leap.",          "A sleigh ride over the gaps.",
      "Ladders wrapped like gifts.",    "A long winter's walk.",
      "Snowy turns, icy rungs.",        "Cold apples, warm heart.",
      "Towers of ice, full of tricks.", "Quick, before the frost bites!",
      "Snowball run: roll with it.",    "Skate across the frozen pond.",
      "Deck the ledges with holly.",    "Follow the stars tonight.",
      "Climb by candle light.",         "A winter maze of doors.",
      "Christmas Eve: nearly there!",   "Merry Christmas! Open the gifts.",
  };
  return t;
}

// The characters are stored as bytes in std::string, so size() on a tip counts bytes, not
// characters.
LevelTips chinese() {
  LevelTips t;
  // Packed three to a row and read across: level 4 starts the second row, and level 25 stands
  // alone on the last.
  t.world[0] = {
      "轻点一下，他就跳起来！", "墙挡路？跳过去！",         "小心缺口：在边上起跳。",
      "上一级，下一级。",       "草很尖，跳过去！",         "抓住边缘，点一下爬上去。",
      "缺口和边缘，看准再跳。", "到了梯子前，点一下就爬。", "梯子、墙和尖刺。",
      "一块一块石头跳过去。",   "点一下拉杆，门就开了。",   "柱子让你掉头。向后转！",
      "按住摇柄，门才不关。",   "需要时，桥就出现。",       "坑里有红苹果？跳过去。",
      "站在踏板上，门就开着。", "苹果、边缘和摇柄。",       "等平台过来，再跳上去。",
      "到处是刺，小心脚下。",   "草原上的本领全用上。",     "缺口很宽：晚点起跳。",
      "跳，再跳，再跳一下。",   "掉头，躲开苹果。",         "通向天空的梯子。",
      "漫长的草原，加油！",
  };
  t.world[1] = {
      "锤子落下时按住，抬起时走。",
      "低处摆锤，高处攀爬。",
      "踏进靴子一点，飞过缺口。",
      "靴子训练营：踢，抓，再来。",
      "弹簧把你弹上高台。",
      "洞没有底，跳过去！",
      "弹上去的，总会掉下来。",
      "雾中转弯，梯子攀爬。",
      "下去，上来，再掉头。",
      "高塔里什么都有。",
      "云低门高。",
      "头上有锤，脚下有洞。",
      "随云飘荡。",
      "两道边缘，一个苹果。",
      "云中的果园。",
      "摇柄打开天上的桥。",
      "绕着高塔转一圈。",
      "翻过去，再翻过去。",
      "在云里迷路？继续走。",
      "天空的尽头。",
      "长长的云中漂流。",
      "高高在上，还在往上。",
      "一级一级爬上天。",
      "一朵云，一个缺口。",
      "敲敲天堂的大门。",
  };
  t.world[2] = {
      "这边进去，那边出来。", "传送门、梯子和门。",     "木板要裂了，别停下！",
      "冰很薄，脚要快。",     "把石头滚进坑里。",       "石头滚，木板裂。",
      "弹过仙人掌小路。",     "长长的峡谷，步步小心。", "跳过沙丘，小心苹果。",
      "爬向太阳。",           "沙子在塌，快走！",       "沙漠热浪中掉头。",
      "石头、踏板和传送门。", "短短的沙丘。",           "是传送门还是海市蜃楼？",
      "岩壁和滚石。",         "阳光下的苹果熟了。",     "红色岩石，暗藏踏板。",
      "台地很高，再爬高点。", "沙漠之路的尽头。",       "冲过沙尘暴！",
      "枯骨与急弯。",         "大峡谷在等你。",         "穿越漫漫黄沙。",
      "终于到绿洲了！",
  };
  t.world[3] = {
      "加速平台：跑起来，跳得远！",
      "快车道：早点起跳。",
      "跳过池塘。",
      "黑暗中的边缘，慢慢找。",
      "借着月光攀爬。",
      "猫头鹰说：转身！",
      "森林深处藏着苹果。",
      "荷叶上一片一片跳。",
      "夜里的果园。",
      "影子塔里机关多。",
      "短短的一夜。",
      "黑暗中发光的尖刺。",
      "月光下的池中小岛。",
      "缠绕的小路，跟着脚走。",
      "爬向午夜。",
      "快！趁影子还没动。",
      "月光下的迷宫。",
      "夜里的苹果最凶。",
      "黎明前最黑的树林。",
      "森林小路的尽头。",
      "黄昏：昼夜之间。",
      "跳进黎明。",
      "猫头鹰的塔，从上到下。",
      "一口气穿过黑夜。",
      "最漫长的一夜。",
  };
  // Three to a row as well, so the last row holds only levels 19 and 20.
  t.christmas = {
      "第一场雪！轻轻走。",     "结冰的台阶。",           "爬上烟囱，反着来。",
      "雪堆和滚石。",           "跳过结霜的缺口。",       "雪橇飞过缺口。",
      "像礼物一样包好的梯子。", "漫长的冬日。",           "雪中转弯，冰冷的梯子。",
      "苹果冷，心里暖。",       "冰塔里机关重重。",       "快，别被冻着！",
      "雪球滚起来。",           "滑过结冰的池塘。",       "用冬青装饰边缘。",
      "今夜跟着星星走。",       "借着烛光攀爬。",         "冬天的门之迷宫。",
      "平安夜：快到了！",       "圣诞快乐！打开礼物吧。",
  };
  return t;
}

}  // namespace

const LevelTips& levelTipsIn(bool isChinese) {
  // Both tables are built on the first call, whichever language it asks for, and live until the
  // program ends; the references handed out stay valid and a lookup copies no table.
  static const LevelTips en = english(), zh = chinese();
  return isChinese ? zh : en;
}

const LevelTips& level_tips() {
  // The language is read on each call, not remembered here.
  return levelTipsIn(isChineseLanguage(displayConstants().CURRENT_LANGUAGE));
}

// Episode 2, level 25 reads entry 24 of world[1], in English "Knock, knock on heaven's gate.";
// level 26 is past the 25 entries and gives nothing. The Christmas episode's level 3 reads entry 2
// of the christmas list.
std::optional<std::string> levelTipFrom(const LevelTips& tips, int episode, int level) {
  const std::vector<std::string>* list = nullptr;
  // The range test guards the four-element array; an episode that passes neither this test nor the
  // next leaves list null.
  if (episode >= 1 && episode <= 4) list = &tips.world[episode - 1];
  if (episode == CHRISTMAS_EPISODE_INDEX) list = &tips.christmas;
  // The null test has to come first, because size() is called on the same pointer. The upper limit
  // comes from the list itself, so a longer list needs no change here.
  if (!list || level < 1 || level > static_cast<int>(list->size())) return std::nullopt;
  // Returns a copy of the text, so the caller may keep or change it apart from the table.
  return (*list)[level - 1];
}

std::optional<std::string> levelTip(int episode, int level) {
  return levelTipFrom(level_tips(), episode, level);
}

}  // namespace quop
