/*
 * Checks that a Skybox built from a directory of six face images leaves a texture it shares with
 * the sprite manager's cache at GL_REPEAT after the sky's construction, its drawing and its
 * destruction.
 */
#include "Skybox.h"

#include "GLManager.h"
#include "ProcessRunner.h"
#include "Scene3D.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "TestImages.h"
#include "TestWindow.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <utility>

namespace {

// Reads the S and T wrap modes of a texture, leaving that texture bound to GL_TEXTURE_2D.
std::pair<GLint, GLint> wrapOf(unsigned int texture) {
    GLint s = 0, t = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &s);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &t);
    return {s, t};
}

} // namespace

// The sky's images come from the shared image cache: a sprite or a cube face drawn from the
// same image keeps repeating.
TEST(Skybox, ClampsTheSharedImagesOnlyForItsOwnDrawing) {
    ensureTestWindow();
    std::string dir = makeTempDirectory("skybox");
    for (const char* face : {"bottom", "top", "left", "right", "front", "back"})
        writeRgbaPng(dir + "/" + face + ".png", 2, 2, std::vector<unsigned char>(16, 200));
    // Loaded before the sky, so the sky's top face comes from this same cached image.
    Sprite* shared = GLManager::spriteManager->getSprite(dir + "/top.png", 1);
    const std::pair<GLint, GLint> repeat(GL_REPEAT, GL_REPEAT);
    {
        Skybox sky(dir);
        EXPECT_EQ(wrapOf(shared->getTextureName()), repeat) << "after construction";
        GLManager::scene3D->setupCamera();
        sky.draw();
        EXPECT_EQ(wrapOf(shared->getTextureName()), repeat) << "after drawing";
    }
    EXPECT_EQ(wrapOf(shared->getTextureName()), repeat);
    GLManager::spriteManager->removeSprite(shared);
}
