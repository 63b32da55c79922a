#include "script/ScriptResources.h"

#include "Animated3DModel.h"
#include "GLManager.h"
#include "SoundManager.h"
#include "SpriteManager.h"

void ScriptResources::deleteModel(Animated3DModel* model) {
    models.erase(model);
    delete model;
}

void ScriptResources::removeSprite(Sprite* sprite) {
    sprites.erase(sprite);
    GLManager::spriteManager->removeSprite(sprite);
}

void ScriptResources::releaseAll(SoundManager* soundCache) {
    for (Animated3DModel* model : models)
        delete model;
    for (Sprite* sprite : sprites)
        GLManager::spriteManager->removeSprite(sprite);
    if (soundCache)
        for (Sound_Abstract* sound : sounds)
            soundCache->releaseScriptSound(sound);
    models.clear();
    sprites.clear();
    sounds.clear();
}
