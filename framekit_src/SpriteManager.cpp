#include "SpriteManager.h"

#include "DeviceManager.h"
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
    std::string p = path ? path : whiteTextureName;
    auto found = images.find(p);
    Image* image;
    if (found != images.end()) {
        found->second.nbSpritesUsingThisImage += 1;
        image = found->second.image;
    } else {
        image = new Image(p, deviceManager, false);
        images[p] = ImageRecord{1, image};
    }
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
    delete sprite;
}
