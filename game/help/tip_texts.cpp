/*
 * Holds the wording of the tips and help pages as data and picks what a level start does with a
 * tip. The tables are built on first use and stay unchanged from then on, so the references and
 * pointers handed out remain good for the rest of the run. A caller finds a tip by its level key,
 * then passes offerFor the number of starts so far to learn whether to open it, offer the button
 * or do nothing. The help pages are a separate fixed list, read in order.
 */
#include "game/help/tip_texts.h"

#include <algorithm>

namespace vex::game {
namespace {

using enum TipOffer;

// Keys of the opening levels introduce a new bird and open at once the first
// time; the tricks of later levels wait until the player has met the level a
// few times.
std::vector<Tip> makeTips() {
  // The entries are filled by position, in the order of Tip's fields, so a field added in the
  // middle of the struct shifts every entry. Texts that give no x or gap take TipText's defaults,
  // 240 and 0. Keys and texts are views, not copies: use literals or other storage that outlives
  // the table.
  std::vector<Tip> tips;
  // The fourth text is the one that brings the pointer, through its last value, and sits at x =
  // 270 instead of 240.
  tips.push_back({kLevelOneTip,
                  {AtOnce, Button, Button, Button},
                  false,
                  true,
                  {240, 45},
                  1,
                  {
                      {"Vexwings are coming...          \n        to grab the CutieFish. \n"},
                      {"  CutieFish needs your help!\n", 240, 9},
                      {"Shoot all 3 Vexwings   \n        to save the CutieFish.\n", 240, 9},
                      {"Move the handle\nto aim the bow.\n", 270, 10, true},
                      {"You have 5 arrows to use.", 300, 9},
                  }});
  tips.push_back(
      {"bomber",
       {AtOnce, Button, Button, Button},
       false,
       true,
       // Higher and closer than the other tips: its fourth text reaches down to
       // the top of the bow otherwise.
       {240, 46},
       1,
       {
           {" Vexwings are angry that\nyou are protecting CutieFish."},
           {"They realized they can't get\n      CutieFish as long as\n   you have a bow "
            "with you.",
            240, 5},
           {" Another GrumpetFriend is coming now...", 240, 5},
           {"Be careful.. it could blow up your bow.", 240, 5},
       }});
  tips.push_back(
      {"pregnant",
       {AtOnce, Button, Button, Button},
       false,
       true,
       {240, 50},
       1,
       {
           {"   Vexwings called another friend..."},
           {"        its coming now.. to make it\n   even harder to shoot Vexwings.", 240, 10},
           {"               Don't worry..\n       it doesn't harm CutieFish.", 240, 10},
           {"        Shoot it only if necessary...\n            don't waste arrows.\n", 240, 10},
       }});
  // The only tip with a text scale other than 1.
  tips.push_back(
      {"military",
       {AtOnce, Button, Button, Button},
       false,
       true,
       {240, 50},
       0.96,
       {
           {"Vexwings realized that you won't\n   let them have CutieFish easily..."},
           {"They called their GrumpetFriend for help.\n", 240, 10},
           {"               its coming now...\n   it doesn't harm CutieFish, but "
            "\nmakes it hard to shoot Vexwings.",
            240, 10},
           {"        Shoot it only if necessary...\n         don't waste your arrows.", 240, 10},
       }});
  // Shared by the four tips below, which have one text each and so need no room for others stacked
  // beneath. They also reverse the two flags of the tips above: the button zooms and the HUD
  // stays.
  const Point oneText{240, 140};
  tips.push_back({"twoEggsInOneShot",
                  {AtOnce, Button, Button, Button},
                  true,
                  false,
                  oneText,
                  1,
                  {{"Shooting eggs helps sometimes.\n\n        it makes it easier\n      to shoot "
                    "Vexwings.\n\n   Try to shoot all the eggs\n            in 'one' shot.\n\n"}}});
  tips.push_back({"bombDropHelp",
                  {AtOnce, Button, Button, Button},
                  true,
                  false,
                  oneText,
                  1,
                  {{" You too can drop bombs on them.\n\n     Shoot the top BomberBird\n      (not "
                    "the bomb it carries)\n        to drop a bomb on the\n           BomberBird "
                    "below.\n"}}});
  // Silent on the first two starts; from the third on the button is offered, and the tip never
  // opens by itself.
  tips.push_back(
      {"bombBlastBirdsHelp",
       {Nothing, Nothing, Button, Button},
       true,
       false,
       oneText,
       1,
       {{"    Shooting bombs can blast\n    multiple birds, if they are\n        close to "
         "the blast.\n\n  Wait till the bomber reaches\n         close to the birds,\n "
         "    then shoot the bomb to \n blast all the birds in 'one' shot."}}});
  // The button first appears on the fourth start and, as the last slot also serves later starts,
  // stays on offer from then on.
  tips.push_back({"allEggsInOneShot",
                  {Nothing, Nothing, Nothing, Button},
                  true,
                  false,
                  oneText,
                  1,
                  {{"Try to shoot 'all' the eggs\n         in 'one' shot.\n\n     it makes it "
                    "easier\n   to shoot Vexwings.\n"}}});
  return tips;
}

}  // namespace

// The count must already include the current start, so the first is 1 and reads slot 0. Counts
// above 4 stay on the last slot: 7 becomes min(7, 4) - 1 = 3. Zero or less is turned away first,
// since the cast would make a huge index of a negative number.
TipOffer Tip::offerFor(int showCount) const {
  if (showCount < 1) return Nothing;
  return offers[static_cast<std::size_t>(std::min(showCount, 4) - 1)];
}

const std::vector<Tip>& allTips() {
  static const std::vector<Tip> tips = makeTips();
  return tips;
}

// Compares keys exactly and returns the first match, so a second entry with the same key would
// never be found. The pointer leads into the shared table; callers must not delete it.
const Tip* findTip(std::string_view key) {
  for (const Tip& t : allTips())
    if (t.key == key) return &t;
  return nullptr;
}

// The order here is the order in which taps show the pages. The size is part of the type: a sixth
// page needs the 5 changed in the header and in both places here, while a removed one would
// compile and leave an empty page at the end. Arrow counts and points are plain wording, so a
// change to the game's rules has to be repeated by hand.
const std::array<HelpPage, 5>& helpPages() {
  static const std::array<HelpPage, 5> pages{{
      {{240, 160},
       "     Vexwings are coming\n     to grab the CutieFish.\n\n   CutieFish needs your "
       "help!\n\n     Shoot all 3 Vexwings\n      to save the CutieFish.\n\n   You have 5 arrows "
       "to use."},
      {{240, 150},
       "  Vexwings have 3 GrumpetFriends.\n\n      They don't harm CutieFish,\n       but they "
       "make it harder\n         to shoot Vexwings.\n\n    Shoot them only if necessary...\n      "
       "     don't waste arrows.\n"},
      {{240, 140},
       "   If Vexwings drop too many eggs,\n         try shooting as many eggs\n         as "
       "possible - in 'one' shot.\n\n              it makes it easier\n            to shoot "
       "Vexwings,\n    and also helps to get high scores."},
      {{240, 160},
       "    BomberBirds help Vexwings\n         by blowing up your bow.\n\n      Shooting a bomb "
       "can blast \n    multiple birds if they are close\n               to the blast.\n\n        "
       "You can also drop bombs\n        on the birds by shooting\n  BomberBirds  (not their "
       "bombs)."},
      {{240, 160},
       "        You get 10000 points for\n          shooting any bird or egg.\n\n       And, you "
       "get 20000 bonus\n        for each arrow you saved.\n\n             For high scores :\n     "
       "- use as few arrows as you can\n   - blast multiple birds in 'one' shot\n    - shoot "
       "multiple eggs in 'one' shot\n"},
  }};
  return pages;
}

}  // namespace vex::game
