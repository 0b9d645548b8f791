// What the editor offers to place: the bitmap descriptions of its tile objects and their
// thumbnails, its prefab files and the backdrop and foreground art, each named relative to its
// folder ("data/gfx/", "data/prefab/").
#pragma once

#include <string>
#include <vector>

namespace quop {

// The 48 tile pictures; entry 1, "empty.yaml", stands for the empty object.
const std::vector<std::string>& bitmapSourceList();
// Their thumbnails: the same but entry 11 ("wall_thumb.yaml" for "wall.yaml").
const std::vector<std::string>& bitmapThumbList();
// The 38 prefab files and their thumbnails, row for row.
const std::vector<std::string>& prefabList();
const std::vector<std::string>& prefabThumbList();
// Backdrop art (18) and foreground art (57): each row its own thumbnail.
const std::vector<std::string>& backgroundBitmapSourceList();
const std::vector<std::string>& foregroundBitmapSourceList();

}  // namespace quop
