#pragma once
// The picture sizes of the game's own art (ball 28 x 28, walls 32 x 39, the
// goal 32 x 71, a platform 96 x 23, a crusher 50 x 120), for tests that write
// tiny levels and have no picture files to read sizes from.

#include "zandolin/world/World.h"

namespace zandolin::solver::testing {

inline PictureSizes ShippedPictureSizes() {
  PictureSizes p;
  p.Ball = {28, 28};
  for (auto& w : p.Wall) {
    w = {32, 39};
  }
  p.Wall[7] = {32, 71};
  for (auto& e : p.Enemy) {
    e = {32, 39};
  }
  p.Enemy[6] = {96, 23};
  p.Enemy[7] = {50, 120};
  return p;
}

}  // namespace zandolin::solver::testing
