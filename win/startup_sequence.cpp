#include "win/startup_sequence.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "app/advert_download.h"
#include "app/built_in_texts.h"
#include "app/country_list.h"
#include "app/delay_texts.h"
#include "app/identity_texts.h"
#include "app/location_database_path.h"
#include "app/messages.h"
#include "app/network_warm_up.h"
#include "support/text.h"
#include "win/background_work.h"
#include "win/build_settings.h"
#include "win/message_box.h"
#include "win/version.h"
#include "win/window_input_pause.h"

namespace quorvi::win {

namespace {

constexpr std::string_view kFailedTitle = "Failed";
constexpr std::string_view kBackupTitle = "Backup online";
constexpr BuiltInText kAnnouncementTitle{"Announcement", "公告信息"};
constexpr BuiltInText kStartupCaption{"Quorvi Hosts Editor - Checking Mode: ",
                                      "Quorvi Hosts Editor - 测速模式: "};

// Interface texts that become captions and column titles at once, in the catalogue's order.
struct TextTarget {
    std::string_view key;
    ControlId control;
    int column;  // -1: the control's caption
};
constexpr std::array<TextTarget, 9> kImmediateTexts{{
    {"Check", kCheckButton, -1},
    {"Apply", kApplyButton, -1},
    {"Clean", kCleanButton, -1},
    {"Hosts_Notepad", kHostsNotepadButton, -1},
    {"Blog", kBlogButton, -1},
    {"IP", kAddressList, 0},
    {"Location", kAddressList, 1},
    {"Delay", kAddressList, 2},
    {"Hosts_rules_domain", kNoticeList, 0},
}};

void apply_interface_texts(MainWindow& window, const Messages& messages) {
    for (const TextTarget& target : kImmediateTexts) {
        std::string text = messages.text(target.key);
        if (target.column < 0) {
            window.set_control_text(target.control, text);
        } else {
            window.list(target.control).set_column_title(target.column, text);
        }
    }
    // The catalogue has no texts for the check's loss, jitter and serves columns.
    window.list(kAddressList).set_column_title(3, loss_title(messages.language()));
    window.list(kAddressList).set_column_title(4, jitter_title(messages.language()));
    window.list(kAddressList)
        .set_column_title(5, IdentityTexts(messages.language()).column_title());
}

void show_announcement(const ProgramState& state, const Messages& messages) {
    std::string announcement = expand_line_breaks(
        state.catalogue->get_value("Announcement", language_code(state.language)));
    std::string text =
        messages.text("Current_Version") + ": V" + QUORVI_VERSION_TEXT + "\n\n" + announcement;
    show_message(text, kAnnouncementTitle.in(state.language), BoxIcon::Information);
}

void fill_country_list(ListView countries) {
    for (const CountryName& country : country_list()) {
        int row = countries.insert_row(country.english);
        countries.set_cell_text(row, 1, country.chinese);
    }
}

std::string startup_caption(const ProgramState& state) {
    return std::string(kStartupCaption.in(state.language)) +
           std::string(check_mode_name(state.check_mode)) + " - Ver." + QUORVI_VERSION_TEXT;
}

void show_first_notices(MainWindow& window, Language language) {
    if (language == Language::EN) {
        window.set_notices(
            {"Right click on any location or", "click the lower left icon to begin!"});
    } else {
        window.set_notices({"右击任意位置/点击左下角图标开始!"});
    }
}

Weekday local_weekday() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return static_cast<Weekday>(now.wDayOfWeek);  // 0 is Sunday in both
}

// Chooses the advert, downloading its picture when the rule asks for one, and asks for the
// statistics page when the build names one (nothing of it is shown or run).
Advert load_advert(const ProgramState& state, const ProgramOptions& options,
                   std::string_view default_advert) {
    return download_advert(*state.catalogue,
                           {state.from_backup, options.today.value_or(local_weekday()),
                            default_advert, kStatisticsPage});
}

}  // namespace

bool run_startup_sequence(MainWindow& window, const ProgramOptions& options,
                          std::string_view default_advert, ProgramState& state,
                          WindowGroupMenu& group_menu) {
    state.check_mode = CheckMode::Tcp;
    warm_up_network();
    state.language = system_language();
    window.describe_controls(state.language);
    Messages messages(nullptr, state.language, false);

    // Checked before anything is downloaded: without it no entry can be shown.
    state.locations = open_location_database({});
    if (!state.locations) {
        show_message(messages.missing_database({}), kFailedTitle, BoxIcon::Error);
        return false;
    }

    CatalogueLoading loading;
    loading.on_backup = [&window, &state] {
        // Shown by the window's thread while the download waits for the user's OK. The Chinese
        // box informs; the English one warns with the stop icon.
        call_on_window_thread(window.handle(), [&state] {
            show_message(kBackupMessage.in(state.language), kBackupTitle,
                         state.language == Language::EN ? BoxIcon::Error : BoxIcon::Information);
        });
    };
    // No command may run before the catalogue is there: the window repaints meanwhile but takes
    // no input.
    CatalogueLoad load;
    {
        WindowInputPause pause(window.handle());
        if (!run_in_background([&] { load = load_catalogue(options.sources, loading); })) {
            return false;
        }
    }
    if (load.status != CatalogueLoad::Status::Loaded) {
        show_message(messages.catalogue_failure(load), kFailedTitle, BoxIcon::Error);
        return false;
    }
    state.catalogue = std::move(load.catalogue);
    state.from_backup = load.from_backup;
    messages = Messages(state.catalogue.get(), state.language, false);

    apply_interface_texts(window, messages);
    group_menu.build();
    show_announcement(state, messages);
    fill_country_list(window.list(kCountryList));
    window.set_caption(startup_caption(state));

    // The group menu is live now: the window repaints during the advert's download but takes
    // no input, so no entry shown meanwhile can lose its domain list to the first notices.
    Advert advert;
    {
        WindowInputPause pause(window.handle());
        if (!run_in_background([&] { advert = load_advert(state, options, default_advert); })) {
            return false;
        }
    }
    if (advert.picture) {
        window.show_advert_picture(*advert.picture);
    }
    state.advert_click_address = std::move(advert.click_address);

    show_first_notices(window, state.language);
    return true;
}

}  // namespace quorvi::win
