#pragma once
// Puts a downloaded picture on the image of its object, keeping a PNG copy named after the
// address's file name in the data folder's "DownloadImage" folder for the next call.
#include <string>

#include "engine/objects/Component.h"
#include "engine/runtime/Routine.h"

namespace OrlaxEngine {
class Texture2D;
}

class WebRequestImage : public OrlaxEngine::Component {
public:
    static constexpr const char* FOLDER = "DownloadImage";

    void DownLoadSprite(const std::string& url);

    // (name, extension) of the address's last piece: "a/banner.jpg" -> ("banner", ".jpg"); false
    // when it has no '.' or is not a plain file name.
    static bool SplitFileName(const std::string& url, std::string& name, std::string& extension);

    bool isSaveLocally = true;
    int width = 976;
    int high = 684;

protected:
    void OnApplicationQuit() override { StopAllCoroutines(); }

private:
    OrlaxEngine::Routine Fetch(std::string url, std::string file);
    void Show(const std::shared_ptr<OrlaxEngine::Texture2D>& texture);
};
