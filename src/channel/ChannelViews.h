#pragma once
// The advert view of the desktop advert service: it plays for a few seconds; watched to the
// end it reports the reward, closed early it reports only the close.
#include "ui/UIBaseView.h"

namespace qy {

class Text;

class UIAdvertVideoView : public UIBaseView {
 public:
  void onCreate() override;
  void onUpdate(float delta) override;
  void close();

  float remaining = 5.f;
  bool finished = false;

 private:
  Text* countDown_ = nullptr;
  bool closed_ = false;
};

// Adds the channel's view classes to the component registry.
void registerChannelViews();

}  // namespace qy
