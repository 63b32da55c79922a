/*
 * Keeps every sprite in a static list and every image in a static map keyed by name, with a use
 * count. getSprite takes or loads the image and counts one use. removeSprite gives back one use
 * per image of the sprite and deletes an image when its count reaches zero. Both containers are
 * static, so every SpriteManager instance shares them.
 */
#include "SpriteManager.h"

#include "DeviceManager.h"
#include "EngineFiles.h"
#include "FailureReport.h"
#include "Image.h"
#include "Sprite.h"

#include <algorithm>

std::list<Sprite*> SpriteManager::sprites;
std::map<std::string, SpriteManager::ImageRecord> SpriteManager::images;

SpriteManager::SpriteManager(const std::string& whiteTextureName)
    : whiteTextureName(whiteTextureName) {}

SpriteManager::~SpriteManager() {
    ASSERT(sprites.size() == 0);
}

Sprite* SpriteManager::getSprite(const char* path, int hotSpotAlignment) {
    // A null path falls back to whiteTextureName, so the white texture is cached and counted like
    // any file.
    return addSprite(acquireImage(path ? path : whiteTextureName, nullptr), hotSpotAlignment);
}

Sprite* SpriteManager::getSprite(const std::string& name, int hotSpotAlignment,
                                 const std::function<Image*()>& makeImage) {
    return addSprite(acquireImage(name, makeImage), hotSpotAlignment);
}

Image* SpriteManager::acquireImage(const std::string& name,
                                   const std::function<Image*()>& makeImage) {
    auto found = images.find(name);
    if (found != images.end()) {
        found->second.nbSpritesUsingThisImage += 1;
        return found->second.image;
    }
    // makeImage is used only when it is given and no file of that name exists; otherwise the file
    // is loaded.
    Image* image = makeImage && !EngineFiles::exists(name)
                       ? makeImage()
                       : new Image(EngineFiles::require(name, "loadImage"), deviceManager, false);
    images[name] = ImageRecord{1, image};
    return image;
}

Sprite* SpriteManager::addSprite(Image* image, int hotSpotAlignment) {
    Sprite* tmpsprite = new Sprite(std::vector<Image*>{image}, hotSpotAlignment);
    ASSERT(tmpsprite != NULL);
    sprites.push_back(tmpsprite);
    return tmpsprite;
}

void SpriteManager::removeSprite(Sprite* sprite) {
    auto found = std::find(sprites.begin(), sprites.end(), sprite);
    if (found == sprites.end())
        return;
    sprites.erase(found);
    for (Image* image : sprite->images) {
        // Images are matched by pointer, not by name, scanning the whole map.
        auto entry = std::find_if(images.begin(), images.end(),
                                  [image](const auto& e) { return e.second.image == image; });
        if (entry == images.end())
            continue;
        ImageRecord* lii = &entry->second;
        ASSERT_MSG(lii->nbSpritesUsingThisImage > 0,
                   "SpriteManager::removeSprite : the sprite has no image ?");
        lii->nbSpritesUsingThisImage -= 1;
        if (lii->nbSpritesUsingThisImage == 0) {
            delete lii->image;
            images.erase(entry);
        }
    }
    // The sprite is deleted only after its images are released, so its image list is still
    // readable in the loop.
    delete sprite;
}
