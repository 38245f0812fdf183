#pragma once

#include "data/loader/reload_data_result.h"
#include "state/orv_component.h"

#include <cstdint>
#include <optional>

class QLabel;

namespace tallyscope {

class OrvTallyscopeText;

// How current the figures are, for the app bar: "Updated 14:02" (the local time of the last
// successful load, in the locale's short time format), and when years came from an older
// cached copy because the server could not be reached, a chip in the warning colour naming
// each with the day of its copy ("Offline copy of 2026 from 15 Dec").
class FreshnessIndicator : public OrvComponent {
    Q_OBJECT

public:
    explicit FreshnessIndicator(QWidget* parent = nullptr);

    // Microseconds since the epoch; nothing shows no time.
    void setLoadedAt(std::optional<std::int64_t> utcMicros);
    void setStaleCopies(StaleCopies copies);

    QLabel* updatedLabel() const { return m_updated; }
    QLabel* staleChip() const { return m_chip; }

protected:
    void rebuild() override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void showTexts(const OrvTallyscopeText& texts);
    void refreshLook();

    std::optional<std::int64_t> m_loadedAt;
    StaleCopies m_staleCopies;
    QLabel* m_updated;
    QLabel* m_chip;
};

} // namespace tallyscope
