#pragma once

#include <list>
#include <map>
#include <string>

class Image;
class Sprite;

// The only way sprites are made and released, and the engine's image cache: an image file is
// loaded once however many sprites use it, and freed with its last sprite.
class SpriteManager {
public:
    explicit SpriteManager(const std::string& whiteTextureName);
    ~SpriteManager(); // asserts that every sprite was released

    // path nullptr: the white texture.
    Sprite* getSprite(const char* path, int hotSpotAlignment);
    Sprite* getSprite(const std::string& path, int hotSpotAlignment) {
        return getSprite(path.c_str(), hotSpotAlignment);
    }
    void removeSprite(Sprite* sprite); // a sprite not in the list is ignored

    struct ImageRecord {
        int nbSpritesUsingThisImage = 0;
        Image* image = nullptr;
    };

    std::string whiteTextureName;
    static std::list<Sprite*> sprites;
    static std::map<std::string, ImageRecord> images;
};
