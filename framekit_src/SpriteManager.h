#pragma once

#include <functional>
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

    // path nullptr: the white texture. The file is looked for in the game folder, then in the
    // engine data folder; one in neither ends the program with a report naming both.
    Sprite* getSprite(const char* path, int hotSpotAlignment);
    Sprite* getSprite(const std::string& path, int hotSpotAlignment) {
        return getSprite(path.c_str(), hotSpotAlignment);
    }
    // As getSprite, but when no file of that name exists, makeImage makes the picture (once: it
    // is then shared under the name as a file's would be).
    Sprite* getSprite(const std::string& name, int hotSpotAlignment,
                      const std::function<Image*()>& makeImage);
    void removeSprite(Sprite* sprite); // a sprite not in the list is ignored

    struct ImageRecord {
        int nbSpritesUsingThisImage = 0;
        Image* image = nullptr;
    };

    std::string whiteTextureName;
    static std::list<Sprite*> sprites;
    static std::map<std::string, ImageRecord> images;

private:
    Image* acquireImage(const std::string& name, const std::function<Image*()>& makeImage);
    Sprite* addSprite(Image* image, int hotSpotAlignment);
};
