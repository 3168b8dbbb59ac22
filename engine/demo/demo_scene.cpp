#include "engine/demo/demo_scene.h"

#include "engine/core/engine.h"

namespace vex {

void DemoScene::build(Engine& engine, const std::string& sheetFile, int frameW, int frameH) {
  Display& d = engine.display();
  // Sky over the whole visible screen, the 480 x 320 content framed in white.
  const auto& m = d.metrics();
  auto sky =
      d.newRect(nullptr, m.screenOriginX, m.screenOriginY, m.viewableWidth, m.viewableHeight);
  sky->setFillColor(0.35, 0.65, 0.95);
  auto frame = d.newRoundedRect(nullptr, 4, 4, 472, 312, 16);
  frame->setFillColor(1, 1, 1, 0.25);
  auto ground = d.newRect(nullptr, -60, 260, 600, 60);
  ground->setFillColor(0.3, 0.7, 0.25);

  // A sprite that flaps and swings back and forth.
  // Its sharper files have frames of exactly two and four times the size.
  auto sheet = d.newScaledSheet(
      {sheetFile, frameW, frameH, frameW * 2, frameH * 2, frameW * 4, frameH * 4}, 4);
  auto set = std::make_shared<SpriteSet>();
  set->sheet = sheet;
  set->frameCount = 4;
  set->add("flap", 1, 4, 400, 0);
  flyer = d.newSprite(nullptr, set);
  flyer->x = 120;
  flyer->y = 90;
  flyer->setScale(sheet->scaleCorrection);
  flyer->prepare("flap");
  flyer->play();
  engine.tweens().to(
      flyer, {.values = {.x = 360, .rotation = 15}, .time = 1500, .easing = Easing::InOutQuad});

  // A ticking light.
  auto light = d.newRoundedRect(nullptr, 440, 12, 24, 24, 12);
  light->setFillColor(1, 0.85, 0.1);
  engine.timers().performWithDelay(
      250,
      [this, light] {
        ++ticks;
        light->alpha = ticks % 2 ? 0.3 : 1;
      },
      0);

  // A knob that follows the finger once grabbed, wherever it goes.
  knob = d.newRoundedRect(nullptr, 40, 200, 40, 40, 10);
  knob->setFillColor(0.9, 0.3, 0.2);
  knob->onTouch = [this, &engine](const TouchEvent& e) {
    if (e.phase == TouchPhase::Began) engine.touch().setFocus(knob, e.id);
    if (e.phase == TouchPhase::Moved) {
      ++drags;
      knob->x = e.x;
      knob->y = e.y;
    }
    return true;
  };

  // A dart flying right into a still target: both sensors, the dart with a
  // body fixture and a tail fixture.
  dart = d.newRect(nullptr, 60, 140, 40, 8);
  dart->setFillColor(0.2, 0.2, 0.2);
  target = d.newRect(nullptr, 300, 120, 30, 50);
  target->setFillColor(0.95, 0.95, 0.95);
  FixtureDef head{.polygon = {{0, -4}, {20, -4}, {20, 4}, {0, 4}}, .isSensor = true};
  FixtureDef tail{.polygon = {{-20, -4}, {0, -4}, {0, 4}, {-20, 4}}, .isSensor = true};
  engine.physics().addBody(dart, {.type = BodyType::Dynamic, .fixtures = {head, tail}});
  engine.physics().addBody(
      target,
      {.type = BodyType::Kinematic,
       .fixtures = {{.polygon = {{-15, -25}, {15, -25}, {15, 25}, {-15, 25}}, .isSensor = true}}});
  engine.physics().setGravity(0, 0);
  dart->body->setLinearVelocity(240, 0);
  dart->onCollision = [this](const CollisionEvent& e) {
    contacts.push_back(std::string(e.phase == ContactPhase::Began ? "began " : "ended ") +
                       std::to_string(e.selfElement) + "/" + std::to_string(e.otherElement));
    if (e.phase == ContactPhase::Began && e.other) e.other->alpha = 0.5;
  };
}

}  // namespace vex
