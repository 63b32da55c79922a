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
        // Faces meet edge to edge: repeating would blend in the opposite edge's colour.
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
}

Skybox::~Skybox() {
    for (Sprite* s : sprites)
        GLManager::spriteManager->removeSprite(s);
}

void Skybox::draw() {
    Scene3D* scene = GLManager::scene3D;
    glColor4ub(255, 255, 255, 255);
    glPushMatrix();
    glLoadMatrixf(scene->viewMatrix.m);
    const Float3& p = scene->camera.position();
    glTranslatef(p.x(), p.y(), p.z()); // keep only the camera's rotation
    drawBox(textures, size, Float3(1, 1, 1), true);
    glPopMatrix();
}
