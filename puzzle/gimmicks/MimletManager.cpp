/*
 * Sets the pet camera's depth to 10 or 55, doing nothing while no camera is assigned, and asks the
 * puppet-name service for the current puppet's name.
 */
#include "puzzle/gimmicks/MimletManager.h"

#include "engine/scene/Camera.h"
#include "puzzle/gimmicks/GimmickServices.h"

namespace puzzle::gimmicks {

void MimletManager::ChangeCameraDepthLower() {
  if (m_camera) m_camera->depth = FarMimletCameraDepth;
}

void MimletManager::ChangeCameraDepthHigher() {
  if (m_camera) m_camera->depth = TheaterMimletCameraDepth;
}

std::string MimletTypeString::GetMimletName() {
  auto& names = GimmickServices::PuppetNames();
  return names.GetName(names.CurrentPuzzlePuppet());
}

}  // namespace puzzle::gimmicks
