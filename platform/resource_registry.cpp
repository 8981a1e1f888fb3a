/*
 * Keeps templates, strings and icons in one process-wide registry, keyed by ID, and turns stored
 * icon pixels into Qt images. The Register functions write to the maps; the Find functions return
 * pointers into them, so the registry keeps ownership. FindString first makes sure that the
 * layer's own strings are present.
 */
#include "platform/resource_registry.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/detail.h"

namespace platform {
namespace {

struct Registry {
    std::map<UINT, DialogTemplate> templates;
    std::map<UINT, std::string> strings;
    // Held by pointer, as the handle FindIcon gives out is the address of the IconData.
    std::map<UINT, std::unique_ptr<IconData>> icons;
};

// Built on first use, so registrars may run in any order of static
// initialisation.
Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

}  // namespace

IconImage IconImage::FromRows(std::initializer_list<std::pair<char, std::uint32_t>> palette,
                              std::initializer_list<std::string_view> rows)
{
    IconImage image;
    image.height = static_cast<int>(rows.size());
    for (std::string_view row : rows)
        image.width = std::max(image.width, static_cast<int>(row.size()));
    image.argb.assign(static_cast<std::size_t>(image.width) * image.height, 0u);
    std::size_t y = 0;
    for (std::string_view row : rows) {
        for (std::size_t x = 0; x < row.size(); ++x) {
            for (const auto& [ch, colour] : palette) {
                if (ch == row[x]) {
                    image.argb[y * image.width + x] = colour;
                    // The first entry wins if the palette lists a character twice.
                    break;
                }
            }
        }
        ++y;
    }
    return image;
}

// Picks the image whose width is nearest to size and scales it to a size x size square, so a
// non-square image is stretched. Returns a null QImage when no image is usable.
QImage IconData::ImageAt(int size) const
{
    const IconImage* best = nullptr;
    for (const IconImage& image : images) {
        // The copy below reads width * height pixels, so an image with a shorter buffer is passed
        // over.
        if (image.width <= 0 || image.height <= 0 ||
            image.argb.size() < static_cast<std::size_t>(image.width) * image.height)
            continue;
        // Strictly less, so the earlier image wins a tie: with widths 16 and 48 and size 32, both
        // are 16 away and the first listed is taken.
        if (!best || std::abs(image.width - size) < std::abs(best->width - size))
            best = &image;
    }
    if (!best)
        return QImage();
    QImage qimage(best->width, best->height, QImage::Format_ARGB32);
    for (int y = 0; y < best->height; ++y)
        for (int x = 0; x < best->width; ++x)
            qimage.setPixel(x, y, best->argb[static_cast<std::size_t>(y) * best->width + x]);
    if (qimage.width() != size || qimage.height() != size)
        qimage = qimage.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return qimage;
}

QIcon IconData::ToQIcon() const
{
    QIcon icon;
    for (const IconImage& image : images) {
        // Going through ImageAt makes each entry square: a 32 x 16 image is added as 32 x 32.
        const QImage qimage = ImageAt(image.width);
        if (!qimage.isNull())
            icon.addPixmap(QPixmap::fromImage(qimage));
    }
    return icon;
}

void RegisterDialogTemplate(DialogTemplate dialogTemplate)
{
    const UINT id = dialogTemplate.id;
    // An ID already present is assigned in place, so a pointer from an earlier FindDialogTemplate
    // then shows the new contents.
    TheRegistry().templates[id] = std::move(dialogTemplate);
}

void RegisterString(UINT id, std::string text)
{
    TheRegistry().strings[id] = std::move(text);
}

void RegisterIcon(UINT id, std::vector<IconImage> images)
{
    auto& slot = TheRegistry().icons[id];
    if (slot)
        slot->images = std::move(images);  // handles already given out stay valid
    else
        slot = std::make_unique<IconData>(IconData{std::move(images)});
}

const DialogTemplate* FindDialogTemplate(UINT id)
{
    const auto& templates = TheRegistry().templates;
    const auto it = templates.find(id);
    return it == templates.end() ? nullptr : &it->second;
}

const std::string* FindString(UINT id)
{
    RegisterLayerStrings();
    const auto& strings = TheRegistry().strings;
    const auto it = strings.find(id);
    return it == strings.end() ? nullptr : &it->second;
}

HICON FindIcon(UINT id)
{
    const auto& icons = TheRegistry().icons;
    const auto it = icons.find(id);
    return it == icons.end() ? nullptr : it->second.get();
}

// Adds the defaults once, at the first FindString. emplace leaves an existing entry alone, and a
// later RegisterString still overwrites a default, so the application's text wins in either order.
void RegisterLayerStrings()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    auto& strings = TheRegistry().strings;
    // An application's own text under one of these IDs wins.
    strings.emplace(AFX_IDP_PARSE_REAL, "Please enter a number.");
    strings.emplace(AFX_IDP_FAILED_TO_LAUNCH_HELP, "Failed to launch help.");
    strings.emplace(AFX_IDP_INTERNAL_FAILURE, "Internal application error.");
    strings.emplace(AFX_IDP_FAILED_MEMORY_ALLOC, "Out of memory.");
}

// Drops single '&' marks, a trailing one included, and turns each '&&' into one '&': "&Save &&
// Exit" becomes "Save & Exit".
std::string StripMnemonics(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out += '&';
                // Steps over the second '&' of the pair, so that it is not taken for a mark of its
                // own: "&&&A" gives "&A".
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace platform
