#include "Skybox.h"

#include "GLManager.h"
#include "Scene3D.h"
#include "Sprite.h"
#include "SpriteManager.h"

#include <GL/glew.h>

Skybox::Skybox(const std::string& dir) : directory(dir) {
    const char* names[6] = {"/bottom.png", "/top.png",   "/left.png",
                            "/right.png",  "/front.png", "/back.png"};
    for (int i = 0; i < 6; ++i) {
        sprites[i] = GLManager::spriteManager->getSprite(directory + names[i], 1);
        textures[i] = sprites[i]->getTextureName();
    }
}

Skybox::~Skybox() {
    for (Sprite* s : sprites)
        GLManager::spriteManager->removeSprite(s);
}

namespace {
// The wrapping of one texture in both directions, read or set while it is bound.
struct TextureWrap {
    GLint s = GL_REPEAT;
    GLint t = GL_REPEAT;
};

TextureWrap setWrap(unsigned int texture, const TextureWrap& wrap) {
    TextureWrap previous;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &previous.s);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &previous.t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap.s);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap.t);
    return previous;
}
} // namespace

// Faces meet edge to edge: repeating would blend in the opposite edge's colour. The images come
// from the shared cache, where a cube face or a sprite may use them too, so the clamp holds only
// while the box is drawn.
void Skybox::draw() {
    TextureWrap previous[6];
    for (int i = 0; i < 6; ++i)
        previous[i] = setWrap(textures[i], TextureWrap{GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE});
    Scene3D* scene = GLManager::scene3D;
    glColor4ub(255, 255, 255, 255);
    glPushMatrix();
    glLoadMatrixf(scene->viewMatrix.m);
    const Float3& p = scene->camera.position();
    glTranslatef(p.x(), p.y(), p.z()); // keep only the camera's rotation
    drawBox(textures, size, Float3(1, 1, 1), true);
    glPopMatrix();
    for (int i = 5; i >= 0; --i) // the same image may serve several faces
        setWrap(textures[i], previous[i]);
}
