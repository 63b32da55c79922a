/*
 * Frees the resources a script loaded and keeps the handle record in step: a single unload drops
 * the handle before freeing it, and releaseAll frees each kind, then empties every set at once.
 */
#include "script/ScriptResources.h"

#include "Animated3DModel.h"
#include "GLManager.h"
#include "SoundManager.h"
#include "SpriteManager.h"
#include "world/Stamp.h"

void ScriptResources::deleteModel(Animated3DModel* model) {
    handles<Animated3DModel>().erase(model);
    delete model;
}

void ScriptResources::removeSprite(Sprite* sprite) {
    handles<Sprite>().erase(sprite);
    GLManager::spriteManager->removeSprite(sprite);
}

// Without a sound cache, the sounds are only forgotten, not released.
void ScriptResources::releaseAll(SoundManager* soundCache) {
    for (Animated3DModel* model : handles<Animated3DModel>())
        delete model;
    for (Sprite* sprite : handles<Sprite>())
        GLManager::spriteManager->removeSprite(sprite);
    releaseStamps();
    if (soundCache)
        for (Sound_Abstract* sound : handles<Sound_Abstract>())
            soundCache->releaseScriptSound(sound);
    loaded = {};
}

void ScriptResources::releaseStamps() {
    for (Stamp* stamp : handles<Stamp>())
        delete stamp;
    handles<Stamp>().clear();
}
