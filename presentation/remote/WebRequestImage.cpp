/*
 * Shows a picture from its saved copy when one can be read and decoded, and otherwise downloads
 * it. DownLoadSprite derives the file path from the address, tries that file on the calling
 * thread, and starts Fetch if it yields no picture. Fetch waits for the request, then for the
 * worker's decode, writes the PNG if asked to, and ends in the same Show call. An address that
 * SplitFileName refuses loads nothing.
 */
#include "presentation/remote/WebRequestImage.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Texture.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/UIImage.h"
#include "net/WebRequest.h"
#include "presentation/remote/RemotePicture.h"

using OrlaxEngine::Debug;
using Orvane::Network::WebRequest;
using UI::RemotePicture;
namespace fs = std::filesystem;

namespace {
std::string Folder() {
    return OrlaxEngine::Application::persistentDataPath() + "/" + WebRequestImage::FOLDER;
}
}  // namespace

bool WebRequestImage::SplitFileName(const std::string& url, std::string& name, std::string& extension) {
    const std::string last = url.substr(url.rfind('/') == std::string::npos ? 0 : url.rfind('/') + 1);
    const std::size_t dot = last.find('.');
    if (dot == std::string::npos) return false;
    const std::size_t second = last.find('.', dot + 1);
    name = last.substr(0, dot);
    // Only the piece between the first and second dot is kept: in "banner.v2.jpg" the dots are at
    // 6 and 9, so two characters from 7 give ".v2".
    extension =
        "." + last.substr(dot + 1, second == std::string::npos ? std::string::npos : second - dot - 1);
    // The file name comes from outside: it must stay one plain name inside the folder.
    const std::string file = name + extension;
    if (name.empty()) return false;
    // Read as unsigned so that bytes from 0x80 up, as in UTF-8 names, are not taken for negative
    // values below 0x20.
    for (unsigned char c : file)
        if (c < 0x20 || c == '\\' || c == ':' || c == '/' || c == 0x7F) return false;
    return true;
}

void WebRequestImage::DownLoadSprite(const std::string& url) {
    std::string name, extension;
    if (!SplitFileName(url, name, extension)) return;
    const std::string file = Folder() + "/" + name + extension;
    std::vector<std::uint8_t> bytes;
    try {
        std::error_code ec;
        // With an error_code a missing folder or file is just false, which leaves bytes empty and
        // leads to the download.
        if (fs::is_directory(Folder(), ec) && fs::is_regular_file(file, ec)) {
            std::ifstream in(file, std::ios::binary);
            if (!in) throw std::runtime_error("cannot open " + file);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
    } catch (const std::exception& e) {
        Debug::LogWarning(std::string("DownloadImage: ") + e.what());
        bytes.clear();
    }
    if (!bytes.empty()) {
        // The copy was written here, within the limits of a downloaded picture.
        OrlaxEngine::DecodedImage decoded;
        if (UI::RemotePicture::DecodeHere(bytes, decoded)) {
            auto texture = std::make_shared<OrlaxEngine::Texture2D>(width, high);
            texture->Adopt(std::move(decoded));
            Show(texture);
            return;
        }
    }
    // Also reached when a copy exists but does not decode; with isSaveLocally set, a successful
    // download then overwrites it.
    StartCoroutine(Fetch(url, file));
}

// Both strings are taken by value because the coroutine can outlive the call in DownLoadSprite,
// whose local path is gone by then.
OrlaxEngine::Routine WebRequestImage::Fetch(std::string url, std::string file) {
    auto request = WebRequest::Get(url);
    co_yield request->SendWebRequest();
    if (request->result() == WebRequest::Result::ConnectionError) co_return;
    const auto picture = RemotePicture::Decode(
        request->data(), isSaveLocally ? RemotePicture::Encode::Png : RemotePicture::Encode::None);
    request.reset();
    co_yield picture->Ready();
    // Also false when the PNG asked for above came out empty, so then nothing is written or shown.
    if (!picture->ok) co_return;
    if (isSaveLocally) {
        std::error_code ec;
        // A failure here surfaces as a failed write below, which is logged while the picture is
        // still shown.
        fs::create_directories(Folder(), ec);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(picture->png.data()),
                  static_cast<std::streamsize>(picture->png.size()));
        if (!out) Debug::LogWarning("DownloadImage: cannot write " + file);
    }
    auto texture = std::make_shared<OrlaxEngine::Texture2D>(2, 2);
    texture->Adopt(std::move(picture->image));
    Show(texture);
}

void WebRequestImage::Show(const std::shared_ptr<OrlaxEngine::Texture2D>& texture) {
    auto sprite = OrlaxEngine::Sprite::Create(
        texture,
        OrlaxEngine::Rect(0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)),
        {0.5f, 0.5f});
    if (auto* image = zorvid()->GetComponent<OrlaxEngine::UI::Image>()) {
        image->sprite = sprite;
        image->SetNativeSize();
    }
}
