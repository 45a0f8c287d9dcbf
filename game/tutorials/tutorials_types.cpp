/*
 * Makes the tutorial overlay, the tutorials' common base and the level tutorials known to the
 * reflection registry, along with the step enum of the second level.
 */
#include "game/tutorials/tutorials_types.h"

#include "engine/reflect/builder.h"
#include "game/tutorials/level1_tutorial.h"
#include "game/tutorials/level2_tutorial.h"
#include "game/tutorials/level3_tutorial.h"
#include "game/tutorials/ui_tutorial.h"

namespace Game {
void RegisterTutorialTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  using namespace Tutorials;
  // Names are paired with values by hand, so a new step needs its own entry here to be known by
  // name.
  engine::reflect::AddEnum<Level2Tutorial::TutorialStep>(
      r, "Level2Tutorial.TutorialStep",
      {{"SelectRifle", Level2Tutorial::TutorialStep::SelectRifle},
       {"KillRifleEnemy", Level2Tutorial::TutorialStep::KillRifleEnemy},
       {"SelectKnife", Level2Tutorial::TutorialStep::SelectKnife},
       {"KillKnifeEnemy", Level2Tutorial::TutorialStep::KillKnifeEnemy}});
  Add<UITutorial>(r, "UITutorial");
  Add<LevelTutorial>(r, "LevelTutorial");
  Add<Level1Tutorial>(r, "Level1Tutorial");
  Add<Level2Tutorial>(r, "Level2Tutorial");
  Add<Level3Tutorial>(r, "Level3Tutorial");
}
}  // namespace Game
