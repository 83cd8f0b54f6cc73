#pragma once

#include <memory>

namespace csu::ui {

class ImageList;

// The small pictures of the file list, drawn for a display scale: a folder
// (image 0) and a file (image 1), each 12 x 12 pixels at scale 1.
std::unique_ptr<ImageList> MakeFileIcons(int scale);

}  // namespace csu::ui
