#pragma once

#include <nlohmann/json.hpp>

class ReadOnlyFile;

// The file's objects for the view's tree: the file object's properties and
// its groups in the file's order, each with its properties and channels
// (path, name, data type, value count, unit, whether the values are numbers,
// the x axes its timing allows, properties). A group that only its
// channels name is listed with no properties.
nlohmann::json TreeAnswer(const ReadOnlyFile& file);
