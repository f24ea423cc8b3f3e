#pragma once
// What stopping on a tile means to a player who plans a move: each tile kind says it of itself,
// and a planner (the autoplay bot) weighs it. It describes the game, not a strategy.

namespace dt {

struct TileStakes {
  enum class Kind {
    Plain,     // nothing happens
    Reward,    // money, power, a look or a spin to gain
    Goal,      // the level is won
    Hazard,    // the level is lost
    Fight,     // won with enough power, otherwise lost (or paid off)
    Purchase,  // an offer worth taking when the money is there
  };
  Kind kind = Kind::Plain;
  int health = 0;          // Fight: the enemy's health
  bool payable = false;    // Fight: a lost fight can be paid off instead
  int payOff = 0;          // Fight: the money that pays it off
  int price = 0;           // Purchase: the money the offer asks
  bool winsLevel = false;  // Purchase: buying wins the level
};

}  // namespace dt
