#pragma once

#include <set>

class Animated3DModel;
class Sound_Abstract;
class SoundManager;
class Sprite;

// What one interpreter loaded through the script API: its handles are bare pointers on the
// script's side, so every use is checked against this record, and an interpreter's handles mean
// nothing to the next one. Emptied when the interpreter is discarded.
class ScriptResources {
public:
    void addModel(Animated3DModel* model) { models.insert(model); }
    bool hasModel(Animated3DModel* model) const { return models.count(model) != 0; }
    void deleteModel(Animated3DModel* model);
    void addSprite(Sprite* sprite) { sprites.insert(sprite); }
    bool hasSprite(Sprite* sprite) const { return sprites.count(sprite) != 0; }
    void removeSprite(Sprite* sprite);
    void addSound(Sound_Abstract* sound) { sounds.insert(sound); }
    bool hasSound(Sound_Abstract* sound) const { return sounds.count(sound) != 0; }

    // Frees what the script left loaded (models, sprites, the sounds only it used) and forgets
    // every handle.
    void releaseAll(SoundManager* soundCache);

private:
    std::set<Animated3DModel*> models;
    std::set<Sprite*> sprites;
    std::set<Sound_Abstract*> sounds;
};
