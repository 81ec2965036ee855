// What the kit keeps of a file.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit3ds/kit3ds.h"

namespace kit3ds {

/// Records that are found by name and listed in the order of adding.
template <class Record>
class Catalogue {
public:
    /// Exporters cut names short, so different objects often share one. The first keeps it, and the
    /// others get a suffix so that they can be asked for too.
    void add(std::string name, Record record) {
        while (records_.contains(name)) name += '#' + std::to_string(names_.size());
        names_.push_back(records_.emplace(std::move(name), std::move(record)).first->first.c_str());
    }

    const Record* find(std::string_view name) const {
        const auto found = records_.find(name);
        return found == records_.end() ? nullptr : &found->second;
    }

    const std::vector<const char*>& names() const { return names_; }

private:
    std::map<std::string, Record, std::less<>> records_;
    std::vector<const char*> names_;
};

struct Mesh {
    std::vector<point3ds> vertices;
    std::vector<textvert3ds> textureVertices;
    std::vector<face3ds> faces;
    std::vector<objmat3ds> groups;
    std::vector<std::vector<std::uint16_t>> groupFaces;  ///< what `groups` point to
};

struct Database {
    std::vector<char> image;  ///< the file's bytes, where the records' names lie
    Catalogue<Material> materials;
    Catalogue<Mesh> meshes;
    std::optional<Damage> damage;
};

/// Fills the catalogues from the image. False when that is not a 3D Studio file.
bool readChunks(Database& database);

}  // namespace kit3ds
