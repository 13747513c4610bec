#pragma once
// The program's version, named once: the About box shows it, and every
// window's caption begins with the caption head that carries it.  The head
// is a literal, so a window's fixed caption can be written as
// VELMO_CAPTION_HEAD "技术分析]".
#include <string_view>

#define VELMO_VERSION_TEXT "Ver 2.12"
#define VELMO_CAPTION_HEAD "银帆《澄川》[精研版" VELMO_VERSION_TEXT "]-["

namespace velmo {

inline constexpr std::string_view kVersionText = VELMO_VERSION_TEXT;
inline constexpr std::string_view kCaptionHead = VELMO_CAPTION_HEAD;

}  // namespace velmo
