#pragma once
// Pictures that SDL's software renderer would scale, turn, mirror or tint
// anew every frame, kept ready: the renderer draws each such copy into a
// picture of its own once, and from then on the frame only blits that, with
// plain blending (or none for an opaque upright one), which is the fastest
// thing the software renderer does.
//
// A copy is made on its second sighting within a second, so pictures whose
// size, angle or alpha changes every frame (a fade, a spinning sprite) are
// drawn directly and cost no more than before; a single offscreen frame (a
// screenshot) draws exactly as without the cache. Copies unused for a second
// are dropped, and the whole stays within a memory budget, least recently
// used first out. Every step costs the same however many copies are kept:
// sightings and copies sit in lists ordered by their last use, so what has
// gone stale or must make room is always at the back. So that a screen full
// of new pictures does not make one slow frame, each frame makes copies worth
// at most a quarter of a screen (and always one); the rest are drawn directly
// until a later frame gets to them.
//
// Copies our own turned copy makes (turned ones, and opaque ones scaled
// upright) are made on threads of their own when the screen's pixels are at
// hand (copy_maker.h): the frame that asks for one draws the picture directly
// and the next draws from the copy. The first frame of a new screen (one that
// brought pictures not shown before) makes its copies at their first sighting,
// those of the other threads whatever their size, so that its second frame
// already draws from them.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

#include "engine/backend/sdl/copy_maker.h"

namespace vex {

struct QuadCopy;

class CopyCache {
 public:
  /// `screenFormat` is the pixel format drawn into (SDL_PIXELFORMAT_UNKNOWN:
  /// not known); opaque copies are kept in it, so drawing them is a plain
  /// copy of memory.
  CopyCache(SDL_Renderer* renderer, Uint32 screenFormat)
      : renderer_(renderer), screenFormat_(screenFormat) {}
  ~CopyCache();
  CopyCache(const CopyCache&) = delete;
  CopyCache& operator=(const CopyCache&) = delete;

  /// True when `copy` of the picture is worth keeping ready: it is scaled,
  /// turned, mirrored or tinted. A plain one-to-one copy is not.
  static bool worthKeeping(const QuadCopy& copy);
  /// True when `copy` is drawn at full colour and alpha.
  static bool untinted(const QuadCopy& copy);
  /// Draws `copy` of `picture` (texture `id`, every texel opaque or not) from
  /// the cache, making the entry when it was seen lately. False when it is not
  /// (yet) kept: the caller draws it itself. `mode` is the scaling the direct
  /// draw would use.
  bool draw(SDL_Texture* picture, uint32_t id, bool opaque, const QuadCopy& copy,
            SDL_ScaleMode mode);
  /// Fills `rect` (in pixels) blended with `colour`, through a strip of the
  /// colour in the screen's own format that is copied down the rectangle:
  /// the software renderer blends such a copy at one alpha two to three times
  /// faster than it blends a fill. False when the screen's format is not
  /// known; the caller fills it itself.
  bool fill(const SDL_FRect& rect, SDL_Color colour);
  /// Starts a frame drawn into `width` x `height` pixels: drops what has gone
  /// unused for a while, and everything when the size changed.
  /// Also takes in the copies made on the other threads for the last frame.
  void beginFrame(int width, int height);
  /// The pixels the renderer draws into, when they are the window's (or the
  /// surface it was made for) and known; null otherwise. Copies are made on
  /// the other threads only while they are.
  void setScreen(SDL_Surface* screen) { screen_ = screen; }
  /// This frame is the first of a new screen: copies are made at their first
  /// sighting, and those made on the other threads leave the frame's share
  /// to the rest.
  void setNewScreen(bool fresh) { newScreen_ = fresh; }
  /// Drops every copy, waiting for those still being made.
  void clear();

  size_t bytes() const { return bytes_; }
  size_t budget() const { return budget_; }
  /// Copies kept ready right now.
  size_t size() const;

 private:
  struct Key {
    uint32_t id;
    SDL_Rect src;
    float w, h;  // size on screen before turning
    double angle;
    int flip;
    uint32_t colour;  // r g b a
    int mode;
    bool operator==(const Key& o) const;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Entry {
    Key key;
    SDL_Texture* texture = nullptr;  ///< null until seen twice
    SDL_Surface* own = nullptr;      ///< or a copy made on another thread, in memory of its own
    uint64_t ticket = 0;             ///< the job making `own`, while it runs
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    int width = 0, height = 0;
    int originX = 0, originY = 0;  ///< where the copy's own rectangle starts inside it
    uint64_t lastUsed = 0;
  };
  using List = std::list<Entry>;  // most recently used first
  enum class Made { No, Now, Begun };
  /// Makes the entry's copy, or begins making it on another thread.
  Made make(Entry& e, SDL_Texture* picture, bool solid, const QuadCopy& copy);
  /// Makes the copy with our own (turned_copy.h), first cleared when `clear`
  /// (a copy that covers all of itself is not); false when the picture's
  /// texels cannot be read.
  bool makeTurned(Entry& e, SDL_Texture* picture, Uint32 format, const QuadCopy& copy, bool clear);
  /// Hands the same making to another thread; false when the screen or the
  /// picture's texels are not at hand.
  bool beginTurned(Entry& e, SDL_Texture* picture, Uint32 format, const QuadCopy& copy);
  /// Takes in what the other threads made: each entry still waiting for its
  /// copy gets it, or is dropped when it could not be made.
  void adoptMade();
  /// Draws a copy made on another thread straight into the screen, as the
  /// renderer would draw it from a texture; false when it cannot now.
  bool drawOwn(const Entry& e, const SDL_Rect& dst, bool solid);
  /// Takes `copy` in as the entry's texture, counting its bytes.
  void adopt(Entry& e, SDL_Texture* copy);
  /// Drops the entry at `it` in `list`, its copy and its place in the index.
  void drop(List& list, List::iterator it);
  /// Drops what has not been used for a while from the back of `list`.
  void dropStale(List& list);
  bool makeRoom(size_t bytes, bool bounded);

  SDL_Renderer* renderer_;
  Uint32 screenFormat_;
  SDL_Surface* screen_ = nullptr;
  bool newScreen_ = false;
  CopyMaker maker_;
  std::unordered_map<uint64_t, Key> making_;                ///< by ticket: the copies being made
  std::unordered_map<uint32_t, SDL_Texture*> strips_;       // by colour, r g b
  List seen_;                                               ///< seen lately, no copy made yet
  List kept_;                                               ///< with a copy
  std::unordered_map<Key, List::iterator, KeyHash> index_;  // into seen_ or kept_
  uint64_t frame_ = 0;
  int width_ = 0, height_ = 0;
  size_t bytes_ = 0;
  size_t budget_ = 0;
  size_t madeThisFrame_ = 0;  ///< bytes of copies made in this frame
};

}  // namespace vex
