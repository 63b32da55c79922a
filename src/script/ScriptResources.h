#pragma once

#include <set>
#include <tuple>

class Animated3DModel;
class Sound_Abstract;
class SoundManager;
class Sprite;
class Stamp;

// What one interpreter loaded through the script API: its handles are bare pointers on the
// script's side, so every use is checked against this record, and an interpreter's handles mean
// nothing to the next one. Emptied when the interpreter is discarded.
class ScriptResources {
public:
    // Resource is Animated3DModel, Sprite, Sound_Abstract or Stamp.
    template <typename Resource> void add(Resource* handle) { handles<Resource>().insert(handle); }
    template <typename Resource> bool has(Resource* handle) const {
        return handles<Resource>().count(handle) != 0;
    }
    void deleteModel(Animated3DModel* model);
    void removeSprite(Sprite* sprite);

    // Frees what the script left loaded (models, sprites, stamps, the sounds only it used) and
    // forgets every handle.
    void releaseAll(SoundManager* soundCache);
    // Stamps are the script's alone (nothing at shutdown checks them): they go with it.
    void releaseStamps();

private:
    template <typename Resource> using Handles = std::set<Resource*>;

    template <typename Resource> Handles<Resource>& handles() {
        return std::get<Handles<Resource>>(loaded);
    }
    template <typename Resource> const Handles<Resource>& handles() const {
        return std::get<Handles<Resource>>(loaded);
    }

    std::tuple<Handles<Animated3DModel>, Handles<Sprite>, Handles<Sound_Abstract>, Handles<Stamp>>
        loaded;
};

// How a script's reports name each kind of handle. The condition of a nil handle keeps the
// spelling the check had when each kind had its own ("modelp != 0"): reports print it and tests
// read it. Only models and sprites can be unloaded by the script; stamps last as long as it.
template <typename Resource> struct ScriptHandleKind;
template <> struct ScriptHandleKind<Animated3DModel> {
    static constexpr const char* name = "model";
    static constexpr const char* nilCondition = "modelp != 0";
    static constexpr bool isUnloadable = true;
};
template <> struct ScriptHandleKind<Sprite> {
    static constexpr const char* name = "sprite";
    static constexpr const char* nilCondition = "spritep != 0";
    static constexpr bool isUnloadable = true;
};
template <> struct ScriptHandleKind<Sound_Abstract> {
    static constexpr const char* name = "sound";
    static constexpr const char* nilCondition = "soundp != 0";
    static constexpr bool isUnloadable = false;
};
template <> struct ScriptHandleKind<Stamp> {
    static constexpr const char* name = "stamp";
    static constexpr const char* nilCondition = "stampp != 0";
    static constexpr bool isUnloadable = false;
};
