#pragma once
// What an offer dialog declares to a player that is not a person (the autoplay bot): the
// buttons that take its offer while it is open, each with its price, and the button that
// declines it. The bot answers every dialog that carries this mark by what it declares, so a new
// dialog needs no change in the bot.

#include <vector>

namespace dt {

class Button;

class OfferDialogMark {
 public:
  struct Choice {
    Button* button = nullptr;
    int price = 0;  // 0: free (a prize to claim, a wheel to spin)
  };

  virtual ~OfferDialogMark() = default;
  // The ways to take the offer now, in the order a player reads them.
  [[nodiscard]] virtual std::vector<Choice> OfferChoices() const = 0;
  // The button that closes the dialog without taking anything (null: none).
  [[nodiscard]] virtual Button* DeclineButton() const = 0;
};

}  // namespace dt
