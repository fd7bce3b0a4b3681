/*
 * Runs the stalled-car fixture twice, replaying the level 0.5 or 1.5 seconds after tapping car 0,
 * and prints that car's state three seconds later, to be read by eye.
 */
#include "PlaySteps.h"
#include "cars/Plane.h"
using namespace play;
TEST(Probe, VipReplay) {
  for (float at : {0.5f, 1.5f}) {
  Scenario s(Scenario::Fixture("cars_stall"));
  Formed(s);
  s.Run("vip\n");
  Tap(s, 0);
  Car* c = CarAt(s, 0);
  s.game->Advance(at);
  s.game->scene().game->Replay();
  s.game->Advance(3);
  printf("replay at %.1f: car0 pos %.2f %.2f h %.1f hasSlot %d canMove %d hood %d chair %d parentIsLevel %d\n", at, c->transform()->position().x, c->transform()->position().z, c->transform()->heading(), c->hasSlot, c->_canMove, c->carHood->activeSelf(), c->chair->activeSelf(),
     c->transform()->parent() == s.game->scene().level->transform());
  }
}
