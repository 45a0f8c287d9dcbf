/*
 * Enters the interface's enums, assets and components in a type registry under fixed names. The
 * render types go in first, then the enums, then the classes. Each name is a string of its own,
 * separate from the C++ identifier, so renaming a type in code leaves its registered name as it
 * was.
 */
#include "engine/ui/ui_types.h"

#include "engine/reflect/builder.h"
#include "engine/render/render_types.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace engine::reflect {

void RegisterUiTypes(Registry& r) {
  RegisterRenderTypes(r);
  // The enums stand ahead of the classes whose fields use them, as TextAnchor does for
  // Text::alignment. A new enumerator needs its own pair here, since C++ does not supply the
  // names.
  AddEnum<CanvasRenderMode>(
      r, "CanvasRenderMode",
      {{"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay}, {"WorldSpace", CanvasRenderMode::WorldSpace}});
  AddEnum<CanvasScaleMode>(r, "CanvasScaleMode",
                           {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                            {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}});
  AddEnum<ScreenMatchMode>(r, "ScreenMatchMode",
                           {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                            {"Expand", ScreenMatchMode::Expand},
                            {"Shrink", ScreenMatchMode::Shrink}});
  AddEnum<ImageType>(r, "ImageType", {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
  AddEnum<FillMethod>(r, "FillMethod",
                      {{"Horizontal", FillMethod::Horizontal},
                       {"Vertical", FillMethod::Vertical},
                       {"Radial360", FillMethod::Radial360}});
  // The pairs follow the enumerators by name, but Text::Populate computes row and column from
  // their values, so the declared order in TextAnchor must stay.
  AddEnum<TextAnchor>(r, "TextAnchor",
                      {{"UpperLeft", TextAnchor::UpperLeft},
                       {"UpperCenter", TextAnchor::UpperCenter},
                       {"UpperRight", TextAnchor::UpperRight},
                       {"MiddleLeft", TextAnchor::MiddleLeft},
                       {"MiddleCenter", TextAnchor::MiddleCenter},
                       {"MiddleRight", TextAnchor::MiddleRight},
                       {"LowerLeft", TextAnchor::LowerLeft},
                       {"LowerCenter", TextAnchor::LowerCenter},
                       {"LowerRight", TextAnchor::LowerRight}});
  Add<Sprite>(r, "Sprite");
  Add<Font>(r, "Font");
  Add<RectTransform>(r, "RectTransform");
  Add<Canvas>(r, "Canvas");
  Add<CanvasGroup>(r, "CanvasGroup");
  // Registered ahead of Text, which names Graphic as its base in Text::Reflect.
  Add<Graphic>(r, "Graphic");
  Add<Image>(r, "Image");
  Add<Text>(r, "Text");
  Add<Button>(r, "Button");
  Add<SafeArea>(r, "SafeArea");
  Add<PointerEvents>(r, "PointerEvents");
}

}  // namespace engine::reflect
