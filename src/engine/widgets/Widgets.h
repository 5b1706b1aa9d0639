#pragma once
// Adds the engine's widget classes to the ComponentRegistry under their class names, so that
// templates can name them: Text, Image, Button, InputField, Slider, ScrollRect, GridLayout,
// RectMask2D, Animator, AudioSource, SpriteRenderer. Safe to call more than once.
namespace qy {

void registerEngineWidgets();

}  // namespace qy
