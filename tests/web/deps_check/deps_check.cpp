// Checks that each library of the web sysroot links and does its job in a browser build:
// one line per library, "ok NAME" or "FAIL NAME: why", and a non-zero exit on any failure.
// Under node there is no page: SDL runs its dummy video driver and the sound check waits
// for a page.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <box2d/box2d.h>
#include <emscripten.h>
#include <gumbo.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Emscripten also puts an old SDL's headers on the include path; these must be ours.
static_assert(SDL_MAJOR_VERSION == 2 && SDL_MINOR_VERSION == 26, "SDL 2.26 headers");
static_assert(SDL_IMAGE_MAJOR_VERSION == 2 && SDL_IMAGE_MINOR_VERSION == 6,
              "SDL_image 2.6 headers");
static_assert(SDL_MIXER_MAJOR_VERSION == 2 && SDL_MIXER_MINOR_VERSION == 6,
              "SDL_mixer 2.6 headers");

namespace {

std::string sdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// A window and a software renderer: a filled rectangle reads back as drawn.
std::string checkRenderer() {
  SDL_Window* window = SDL_CreateWindow("check", 0, 0, 64, 32, 0);
  if (!window) return sdlError("SDL_CreateWindow");
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  std::string error;
  if (!renderer) {
    error = sdlError("SDL_CreateRenderer");
  } else {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawColor(renderer, 10, 200, 30, 255);
    SDL_Rect rect{8, 4, 16, 8};
    SDL_RenderFillRect(renderer, &rect);
    Uint32 inside = 0, outside = 0;
    SDL_Rect in{10, 6, 1, 1}, out{40, 20, 1, 1};
    if (SDL_RenderReadPixels(renderer, &in, SDL_PIXELFORMAT_RGBA8888, &inside, 4) != 0 ||
        SDL_RenderReadPixels(renderer, &out, SDL_PIXELFORMAT_RGBA8888, &outside, 4) != 0) {
      error = sdlError("SDL_RenderReadPixels");
    } else if (inside != 0x0AC81EFFu || outside != 0x000000FFu) {
      char text[80];
      std::snprintf(text, sizeof text, "read back %08x and %08x", inside, outside);
      error = text;
    }
    SDL_DestroyRenderer(renderer);
  }
  SDL_DestroyWindow(window);
  return error;
}

// PNG through SDL_image's built-in coder: a picture saved and loaded again is the same.
std::string checkPng() {
  if ((IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & IMG_INIT_PNG) == 0) return sdlError("IMG_Init");
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 32, SDL_PIXELFORMAT_RGBA32);
  if (!picture) return sdlError("SDL_CreateRGBSurfaceWithFormat");
  auto* pixels = static_cast<Uint8*>(picture->pixels);
  for (int i = 0; i < picture->pitch * picture->h; ++i) pixels[i] = static_cast<Uint8>(i * 37 + 11);
  std::string error;
  if (IMG_SavePNG(picture, "/tmp/check.png") != 0) {
    error = sdlError("IMG_SavePNG");
  } else if (SDL_Surface* loaded = IMG_Load("/tmp/check.png"); !loaded) {
    error = sdlError("IMG_Load");
  } else {
    SDL_Surface* same = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    if (!same || same->w != 5 || same->h != 3) {
      error = "the loaded picture has another size";
    } else {
      for (int y = 0; y < 3 && error.empty(); ++y)
        if (std::memcmp(static_cast<Uint8*>(same->pixels) + y * same->pitch,
                        pixels + y * picture->pitch, 20) != 0)
          error = "row " + std::to_string(y) + " differs after the round trip";
    }
    SDL_FreeSurface(same);
    SDL_FreeSurface(loaded);
  }
  SDL_FreeSurface(picture);
  return error;
}

// The mixer opens the audio device and decodes both kinds of sound the game ships.
std::string checkMixer() {
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) return sdlError("Mix_OpenAudio");
  std::string error;
  Mix_Chunk* chunk = Mix_LoadWAV("/sounds/tone.wav");
  Mix_Music* music = Mix_LoadMUS("/sounds/tone.ogg");
  if (!chunk) {
    error = sdlError("Mix_LoadWAV");
  } else if (!music) {
    error = sdlError("Mix_LoadMUS of an Ogg Vorbis file");
  } else if (double seconds = Mix_MusicDuration(music); std::fabs(seconds - 0.5) > 0.05) {
    error = "the Ogg file lasts " + std::to_string(seconds) + " s, not 0.5 s";
  } else if (Mix_PlayMusic(music, 0) != 0 || Mix_PlayChannel(-1, chunk, 0) < 0) {
    error = sdlError("playing");
  }
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  if (music) Mix_FreeMusic(music);
  if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  return error;
}

// A body falls for one second under gravity and lands on the ground.
std::string checkBox2d() {
  b2World world(b2Vec2(0.0f, -10.0f));
  b2BodyDef groundDef;
  b2Body* ground = world.CreateBody(&groundDef);
  b2PolygonShape floor;
  floor.SetAsBox(50.0f, 1.0f);
  ground->CreateFixture(&floor, 0.0f);
  b2BodyDef ballDef;
  ballDef.type = b2_dynamicBody;
  ballDef.position.Set(0.0f, 20.0f);
  b2Body* ball = world.CreateBody(&ballDef);
  b2CircleShape circle;
  circle.m_radius = 0.5f;
  ball->CreateFixture(&circle, 1.0f);
  for (int i = 0; i < 60; ++i) world.Step(1.0f / 60.0f, 8, 3);
  float fallen = 20.0f - ball->GetPosition().y;
  if (std::fabs(fallen - 5.0f) > 0.3f) return "fell " + std::to_string(fallen) + " m in a second";
  for (int i = 0; i < 240; ++i) world.Step(1.0f / 60.0f, 8, 3);
  if (std::fabs(ball->GetPosition().y - 1.5f) > 0.05f)
    return "came to rest at " + std::to_string(ball->GetPosition().y);
  return {};
}

// SQLite in memory: the version built, and a transaction's rows read back.
std::string checkSqlite() {
  if (std::strcmp(sqlite3_libversion(), "3.40.1") != 0)
    return std::string("version ") + sqlite3_libversion();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK)
    return "sqlite3_open_v2 failed";
  std::string error;
  char* message = nullptr;
  const char* sql =
      "BEGIN; CREATE TABLE levels(id INTEGER PRIMARY KEY, stars INTEGER);"
      "INSERT INTO levels(stars) VALUES (3), (1), (2); COMMIT;";
  sqlite3_stmt* sum = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    error = message ? message : "sqlite3_exec failed";
  } else if (sqlite3_prepare_v2(db, "SELECT count(*), sum(stars) FROM levels", -1, &sum, nullptr) !=
                 SQLITE_OK ||
             sqlite3_step(sum) != SQLITE_ROW) {
    error = sqlite3_errmsg(db);
  } else if (sqlite3_column_int(sum, 0) != 3 || sqlite3_column_int(sum, 1) != 6) {
    error = "read back other rows";
  }
  sqlite3_finalize(sum);
  sqlite3_free(message);
  sqlite3_close(db);
  return error;
}

// Gumbo finds a link and its address in a page.
std::string checkGumbo() {
  GumboOutput* output =
      gumbo_parse("<html><body><p>News <a href=\"ads/1.html\">here</a></p></body></html>");
  std::string href;
  std::function<void(const GumboNode*)> walk = [&](const GumboNode* node) {
    if (node->type != GUMBO_NODE_ELEMENT) return;
    if (node->v.element.tag == GUMBO_TAG_A)
      if (const GumboAttribute* a = gumbo_get_attribute(&node->v.element.attributes, "href"))
        href = a->value;
    for (unsigned i = 0; i < node->v.element.children.length; ++i)
      walk(static_cast<const GumboNode*>(node->v.element.children.data[i]));
  };
  walk(output->root);
  gumbo_destroy_output(&kGumboDefaultOptions, output);
  return href == "ads/1.html" ? std::string() : "found the link \"" + href + "\"";
}

// nlohmann::json round-trips a document and its parse errors are exceptions that can be caught.
std::string checkJson() {
  nlohmann::json doc = nlohmann::json::parse(R"({"level": 24, "stars": [3, 1], "name": "Reef"})");
  if (doc["stars"][1] != 1 || doc.dump() != R"({"level":24,"name":"Reef","stars":[3,1]})")
    return "read back " + doc.dump();
  try {
    (void)nlohmann::json::parse("{\"level\": ");
  } catch (const nlohmann::json::parse_error&) {
    return {};
  }
  return "a broken document parsed";
}

}  // namespace

int main() {
  bool inNode = emscripten_run_script_int("typeof document === 'undefined' ? 1 : 0") != 0;
  if (inNode) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER) != 0) {
    std::printf("FAIL SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  struct Check {
    const char* name;
    std::string (*run)();
    bool needsPage;  // SDL's dummy audio driver needs a thread, which this build has not
  };
  const Check checks[] = {
      {"SDL2 window and renderer", checkRenderer, false},
      {"SDL2_image PNG", checkPng, false},
      {"SDL2_mixer WAVE and Ogg Vorbis", checkMixer, true},
      {"Box2D", checkBox2d, false},
      {"SQLite", checkSqlite, false},
      {"gumbo", checkGumbo, false},
      {"nlohmann::json", checkJson, false},
  };
  int failed = 0;
  for (const Check& check : checks) {
    if (inNode && check.needsPage) {
      std::printf("skip %s: no audio device under node\n", check.name);
      continue;
    }
    std::string error = check.run();
    if (error.empty()) {
      std::printf("ok %s\n", check.name);
    } else {
      std::printf("FAIL %s: %s\n", check.name, error.c_str());
      ++failed;
    }
  }
  SDL_Quit();
  std::printf("done: %d failed\n", failed);
  return failed == 0 ? 0 : 1;
}
