/*
 * Finds one playback volume control on the default ALSA device and converts between its raw range
 * and 16-bit levels. The constructor does all the setup; if a step fails, the object stays usable
 * but has no control, so reads return nothing and writes do nothing. The chosen element belongs to
 * the mixer handle, so both are dropped together.
 */
#include "platform/mixer.h"

#include <alsa/asoundlib.h>

namespace tarvo {
namespace {

class AlsaMixer : public Mixer {
public:
    AlsaMixer()
    {
        if (snd_mixer_open(&m_handle, 0) < 0) {
            m_handle = nullptr;
            return;
        }
        if (snd_mixer_attach(m_handle, "default") < 0 ||
            snd_mixer_selem_register(m_handle, nullptr, nullptr) < 0 || snd_mixer_load(m_handle) < 0) {
            close();
            return;
        }
        for (const char *name : {"Master", "PCM"}) {
            snd_mixer_selem_id_t *id = nullptr;
            snd_mixer_selem_id_alloca(&id);
            snd_mixer_selem_id_set_index(id, 0);
            snd_mixer_selem_id_set_name(id, name);
            snd_mixer_elem_t *elem = snd_mixer_find_selem(m_handle, id);
            // "Master" wins over "PCM" because the loop stops at the first element that has a
            // playback volume.
            if (elem && snd_mixer_selem_has_playback_volume(elem)) {
                m_elem = elem;
                snd_mixer_selem_get_playback_volume_range(m_elem, &m_min, &m_max);
                break;
            }
        }
        // An empty range counts as no control; it would also make toLevel() divide by zero.
        if (!m_elem || m_max <= m_min)
            close();
    }
    ~AlsaMixer() override { close(); }

    bool hasVolumeControl() const override { return m_elem != nullptr; }

    std::optional<uint32_t> volume() const override
    {
        if (!m_elem)
            return std::nullopt;
        // Takes in pending mixer events first, so that changes made by other programs show in the
        // values read below.
        snd_mixer_handle_events(m_handle);
        long left = m_min, right = m_min;
        snd_mixer_selem_get_playback_volume(m_elem, SND_MIXER_SCHN_FRONT_LEFT, &left);
        if (snd_mixer_selem_is_playback_mono(m_elem))
            right = left;
        else
            snd_mixer_selem_get_playback_volume(m_elem, SND_MIXER_SCHN_FRONT_RIGHT, &right);
        // Right goes in the high 16 bits, left in the low.
        return uint32_t(toLevel(right)) << 16 | toLevel(left);
    }

    void setVolume(uint16_t left, uint16_t right) override
    {
        if (!m_elem)
            return;
        if (snd_mixer_selem_is_playback_mono(m_elem)) {
            snd_mixer_selem_set_playback_volume_all(m_elem, fromLevel(right));
            return;
        }
        snd_mixer_selem_set_playback_volume(m_elem, SND_MIXER_SCHN_FRONT_LEFT, fromLevel(left));
        snd_mixer_selem_set_playback_volume(m_elem, SND_MIXER_SCHN_FRONT_RIGHT, fromLevel(right));
    }

private:
    uint16_t toLevel(long raw) const
    {
        return uint16_t((raw - m_min) * 65535 / (m_max - m_min));
    }
    long fromLevel(uint16_t level) const
    {
        // Rounds to nearest, to undo the truncation in toLevel(). In a range of 0 to 100, raw 50
        // reads as 32767, which maps back to 50; plain division would give 49.
        return m_min + (long(level) * (m_max - m_min) + 32767) / 65535;
    }
    void close()
    {
        if (m_handle)
            snd_mixer_close(m_handle);
        m_handle = nullptr;
        m_elem = nullptr;
    }

    snd_mixer_t *m_handle = nullptr;
    snd_mixer_elem_t *m_elem = nullptr;
    long m_min = 0;
    long m_max = 0;
};

void quiet(const char *, int, const char *, int, const char *, ...) {}

} // namespace

std::unique_ptr<Mixer> createSystemMixer()
{
    // ALSA writes to stderr when there is no card; the answer is "no control".
    snd_lib_error_set_handler(quiet);
    return std::make_unique<AlsaMixer>();
}

} // namespace tarvo
