/*
 * Ties the names used in templates to the C++ component types that stand behind them. The list is
 * written by hand: a new widget needs its header included above and its own line in
 * registerEngineWidgets.
 */
#include "engine/widgets/Widgets.h"

#include "engine/widgets/Animator.h"
#include "engine/widgets/AudioSource.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/GridLayout.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/RectMask2D.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/SpriteRenderer.h"
#include "engine/widgets/Text.h"

namespace qy {

// Each string is the name templates use, so changing one affects the templates that mention it.
void registerEngineWidgets() {
  ComponentRegistry::add<Text>("Text");
  ComponentRegistry::add<Image>("Image");
  ComponentRegistry::add<Button>("Button");
  ComponentRegistry::add<InputField>("InputField");
  ComponentRegistry::add<Slider>("Slider");
  ComponentRegistry::add<ScrollRect>("ScrollRect");
  ComponentRegistry::add<GridLayout>("GridLayout");
  ComponentRegistry::add<RectMask2D>("RectMask2D");
  ComponentRegistry::add<Animator>("Animator");
  ComponentRegistry::add<AudioSource>("AudioSource");
  ComponentRegistry::add<SpriteRenderer>("SpriteRenderer");
}

}  // namespace qy
