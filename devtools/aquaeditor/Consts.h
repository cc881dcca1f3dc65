#pragma once
// The aquarium map editor's enumerations and fixed values: entity kinds and groups, the
// editor's notification types, paths, node names and layers.
#include <string_view>

#include "core/reflection/MemberTable.h"

namespace Tools::AquaEditor {

enum class e_EntityType { NONE = 0, BUILDING = 1, LOCATOR = 2, Waypoint = 3, FishPath = 4, COLLIDER = 5 };
const Framework::Reflection::EnumDescription& DescribeEnum(e_EntityType);

enum class e_EntityGroupName { NONE = 0, ID_1, ID_2, ID_3, ID_4, ID_5, ID_6, ID_7, ID_8, ID_9, ID_10 };
const Framework::Reflection::EnumDescription& DescribeEnum(e_EntityGroupName);

// Notification types of the map editor (NotiDispatcher). Only DestroyEntity is sent here: by a
// map record whose scene object goes, with the record (std::shared_ptr<EntityData>) as data.
enum class Notis_Editor { Awake = 0, Destroy = 1, Modified_Scene = 2, DestroyEntity = 3, KeyInput = 4 };

struct Consts {
    static constexpr std::string_view EDITOR_SCENE_NAME = "AquaEditor";
    // The engine's scene files end in ".scene".
    static constexpr std::string_view EDITOR_SCENE_PATH = "Assets/CustomEditor/AquaEditor/AquaEditor.scene";
    static constexpr std::string_view EDITOR_MAP_PATH = "Assets/CustomEditor/AquaEditor/Editor/Maps/";
    static constexpr std::string_view EDITOR_TEMPLATE_PATH =
        "Assets/CustomEditor/AquaEditor/Editor/Template/TemplateLib";
    static constexpr std::string_view EDITOR_MOLDEL_BUILDING_DIR = "Assets/InBundle/Aquarium/Building/";
    static constexpr std::string_view Root_Name_Locator = "Locator";
    static constexpr std::string_view Root_Name_Building = "Building";
    static constexpr std::string_view Root_Name_Path = "Path";
    static constexpr std::string_view Root_Name_Collider = "Collider";
    static constexpr std::string_view XMLNODE_NAME_MAP = "Map";
    static constexpr std::string_view XMLNODE_NAME_LOCATOR = "Locators";
    static constexpr std::string_view XMLNODE_NAME_BUILDING = "Buildings";
    static constexpr std::string_view XMLNODE_NAME_WAYPOINT = "Waypoint";
    static constexpr std::string_view XMLNODE_NAME_FISHPATH = "FishPath";
    static constexpr std::string_view XMLNODE_NAME_COLLIDER = "Collider";
    static constexpr int EditorLayer = 30;
    static constexpr int ColliderLayer = 26;
    static constexpr std::string_view GizmosPathFormat = "AquaEditor/{0}.png";
};

}  // namespace Tools::AquaEditor
