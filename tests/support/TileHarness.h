#pragma once
// Tiles made the way a level file makes them: by their registered type name ("BanditTile"),
// with their level-data fields, through the game's type list. A test that reads a tile as the
// rest of the game does (board/TileBase.h: its place, its Model) then sees no kind's header.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "board/TileBase.h"

namespace dt {
class GameObject;
}

namespace dt::test {

// A tile of the registered type with these fields set (an object of level-data values, the
// references among them left unset). Throws std::invalid_argument for a type that is no tile
// or an unknown field, and whatever a field's own check throws for a bad value.
std::unique_ptr<TileBase> MakeTile(const std::string& type,
                                   const nlohmann::json& fields = nlohmann::json::object());

// The same tile added to the object.
TileBase& AddTile(GameObject& object, const std::string& type = "Tile",
                  const nlohmann::json& fields = nlohmann::json::object());

}  // namespace dt::test
