/*
 * One buzzer unit made in the kernel through /dev/uhid, for the guest tier.
 *
 *   uhid-unit KIND NAME COMMAND_FIFO
 *
 * KIND is "wireless" (Buzz! receiver 054c:1000), "wired" (054c:0002) or
 * "arcade" (encoder 0079:0006). NAME becomes the device's unique id (HID_UNIQ
 * in sysfs), so that a scenario can find the unit's hidraw node and driver.
 *
 * Commands, one per line on COMMAND_FIFO:
 *   input HEX...   inject one input report (bytes in hex, no report number)
 *   unplug         destroy the device, as pulling its plug would, and exit
 *
 * What the kernel does to the unit is printed on standard output, one line
 * per event, flushed at once:
 *   created | start | stop | open | close | unplugged
 *   output HEX...                 an output report, as the kernel hands it on
 *   set_report RNUM RTYPE HEX...  answered with success
 *   get_report RNUM RTYPE         answered with EIO: the unit has no feature reports
 *
 * The unit holds COMMAND_FIFO open for writing too, so a writer that closes
 * it is no end of input: each command can be a plain `echo ... >FIFO`.
 */
#include <errno.h>
#include <fcntl.h>
#include <linux/uhid.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* The lamp report without its report number: seven one-byte fields. With
 * fewer, hid-sony refuses a receiver and hid-dr's force feedback an encoder,
 * and neither driver binds. */
#define LAMP_OUTPUT_REPORT                                      \
    0x06, 0x00, 0xFF, /* Usage Page (Vendor Defined 0xFF00) */ \
    0x09, 0x01,       /* Usage (1) */                          \
    0x75, 0x08,       /* Report Size (8) */                    \
    0x95, 0x07,       /* Report Count (7) */                   \
    0x26, 0xFF, 0x00, /* Logical Maximum (255) */              \
    0x91, 0x02        /* Output (Data, Variable, Absolute) */

/* Bytes 0-1: two axes the program does not read. Bytes 2-4: twenty buttons,
 * five per handset (red, then the four coloured ones), then four bits of
 * padding. */
static const unsigned char BUZZ_DESCRIPTOR[] = {
    0x05, 0x01,       /* Usage Page (Generic Desktop) */
    0x09, 0x04,       /* Usage (Joystick) */
    0xA1, 0x01,       /* Collection (Application) */
    0xA1, 0x02,       /*   Collection (Logical) */
    0x75, 0x08,       /*     Report Size (8) */
    0x95, 0x02,       /*     Report Count (2) */
    0x15, 0x00,       /*     Logical Minimum (0) */
    0x26, 0xFF, 0x00, /*     Logical Maximum (255) */
    0x09, 0x30,       /*     Usage (X) */
    0x09, 0x31,       /*     Usage (Y) */
    0x81, 0x02,       /*     Input (Data, Variable, Absolute) */
    0x75, 0x01,       /*     Report Size (1) */
    0x95, 0x14,       /*     Report Count (20) */
    0x25, 0x01,       /*     Logical Maximum (1) */
    0x05, 0x09,       /*     Usage Page (Button) */
    0x19, 0x01,       /*     Usage Minimum (1) */
    0x29, 0x14,       /*     Usage Maximum (20) */
    0x81, 0x02,       /*     Input (Data, Variable, Absolute) */
    0x75, 0x01,       /*     Report Size (1) */
    0x95, 0x04,       /*     Report Count (4) */
    0x81, 0x01,       /*     Input (Constant) */
    LAMP_OUTPUT_REPORT,
    0xC0,             /*   End Collection */
    0xC0,             /* End Collection */
};

/* Bytes 0-4: five axes. Byte 5: a hat switch in the low four bits, buttons
 * 1-4 in the high four. Byte 6: buttons 5-12. */
static const unsigned char ARCADE_DESCRIPTOR[] = {
    0x05, 0x01,       /* Usage Page (Generic Desktop) */
    0x09, 0x04,       /* Usage (Joystick) */
    0xA1, 0x01,       /* Collection (Application) */
    0x75, 0x08,       /*   Report Size (8) */
    0x95, 0x05,       /*   Report Count (5) */
    0x15, 0x00,       /*   Logical Minimum (0) */
    0x26, 0xFF, 0x00, /*   Logical Maximum (255) */
    0x09, 0x30,       /*   Usage (X) */
    0x09, 0x31,       /*   Usage (Y) */
    0x09, 0x32,       /*   Usage (Z) */
    0x09, 0x33,       /*   Usage (Rx) */
    0x09, 0x35,       /*   Usage (Rz) */
    0x81, 0x02,       /*   Input (Data, Variable, Absolute) */
    0x75, 0x04,       /*   Report Size (4) */
    0x95, 0x01,       /*   Report Count (1) */
    0x25, 0x07,       /*   Logical Maximum (7) */
    0x09, 0x39,       /*   Usage (Hat Switch) */
    0x81, 0x42,       /*   Input (Data, Variable, Absolute, Null State) */
    0x75, 0x01,       /*   Report Size (1) */
    0x95, 0x0C,       /*   Report Count (12) */
    0x25, 0x01,       /*   Logical Maximum (1) */
    0x05, 0x09,       /*   Usage Page (Button) */
    0x19, 0x01,       /*   Usage Minimum (1) */
    0x29, 0x0C,       /*   Usage Maximum (12) */
    0x81, 0x02,       /*   Input (Data, Variable, Absolute) */
    LAMP_OUTPUT_REPORT,
    0xC0,             /* End Collection */
};

struct unit_model {
    const char *kind;
    const char *product_name;
    unsigned vendor;
    unsigned product;
    const unsigned char *descriptor;
    size_t descriptor_size;
};

static const struct unit_model MODELS[] = {
    {"wireless", "Wireless Buzz! receiver", 0x054C, 0x1000, BUZZ_DESCRIPTOR, sizeof BUZZ_DESCRIPTOR},
    {"wired", "Wired Buzz! receiver", 0x054C, 0x0002, BUZZ_DESCRIPTOR, sizeof BUZZ_DESCRIPTOR},
    {"arcade", "Arcade button encoder", 0x0079, 0x0006, ARCADE_DESCRIPTOR, sizeof ARCADE_DESCRIPTOR},
};

static void fail(const char *what) {
    fprintf(stderr, "uhid-unit: %s: %s\n", what, strerror(errno));
    exit(1);
}

static void send_event(int uhid, const struct uhid_event *event) {
    if (write(uhid, event, sizeof *event) != (ssize_t)sizeof *event) fail("write to /dev/uhid");
}

static void print_bytes(const unsigned char *data, size_t size) {
    for (size_t i = 0; i < size; ++i) printf(" %02X", data[i]);
}

static void create(int uhid, const struct unit_model *model, const char *name) {
    struct uhid_event event;
    memset(&event, 0, sizeof event);
    event.type = UHID_CREATE2;
    snprintf((char *)event.u.create2.name, sizeof event.u.create2.name, "%s", model->product_name);
    snprintf((char *)event.u.create2.phys, sizeof event.u.create2.phys, "uhid/%s", name);
    snprintf((char *)event.u.create2.uniq, sizeof event.u.create2.uniq, "%s", name);
    /* USB, since the drivers match these ids on the USB bus only. */
    event.u.create2.bus = 0x03;
    event.u.create2.vendor = model->vendor;
    event.u.create2.product = model->product;
    event.u.create2.rd_size = model->descriptor_size;
    memcpy(event.u.create2.rd_data, model->descriptor, model->descriptor_size);
    send_event(uhid, &event);
    printf("created\n");
}

static void inject(int uhid, const char *hex) {
    struct uhid_event event;
    memset(&event, 0, sizeof event);
    event.type = UHID_INPUT2;
    char *end = NULL;
    for (const char *at = hex;; at = end) {
        const unsigned long byte = strtoul(at, &end, 16);
        if (end == at) break;
        if (byte > 0xFF || event.u.input2.size == sizeof event.u.input2.data) {
            fprintf(stderr, "uhid-unit: bad input report: %s\n", hex);
            exit(2);
        }
        event.u.input2.data[event.u.input2.size++] = (unsigned char)byte;
    }
    send_event(uhid, &event);
}

static void unplug(int uhid) {
    struct uhid_event event;
    memset(&event, 0, sizeof event);
    event.type = UHID_DESTROY;
    send_event(uhid, &event);
    printf("unplugged\n");
    exit(0);
}

/* The kernel waits for an answer to each request (and gives up after a few
 * seconds), so every one is answered at once. */
static void answer_kernel(int uhid) {
    struct uhid_event event;
    const ssize_t got = read(uhid, &event, sizeof event);
    if (got < 0) fail("read from /dev/uhid");
    struct uhid_event reply;
    memset(&reply, 0, sizeof reply);
    switch (event.type) {
    case UHID_START: printf("start\n"); break;
    case UHID_STOP: printf("stop\n"); break;
    case UHID_OPEN: printf("open\n"); break;
    case UHID_CLOSE: printf("close\n"); break;
    case UHID_OUTPUT:
        printf("output");
        print_bytes(event.u.output.data, event.u.output.size);
        printf("\n");
        break;
    case UHID_SET_REPORT:
        printf("set_report %u %u", event.u.set_report.rnum, event.u.set_report.rtype);
        print_bytes(event.u.set_report.data, event.u.set_report.size);
        printf("\n");
        reply.type = UHID_SET_REPORT_REPLY;
        reply.u.set_report_reply.id = event.u.set_report.id;
        send_event(uhid, &reply);
        break;
    case UHID_GET_REPORT:
        printf("get_report %u %u\n", event.u.get_report.rnum, event.u.get_report.rtype);
        reply.type = UHID_GET_REPORT_REPLY;
        reply.u.get_report_reply.id = event.u.get_report.id;
        reply.u.get_report_reply.err = EIO;
        send_event(uhid, &reply);
        break;
    default: printf("event %u\n", event.type); break;
    }
}

/* Commands arrive in pieces of any size; only whole lines are carried out. */
static void obey(int uhid, int commands, char *pending, size_t *pending_size, size_t capacity) {
    const ssize_t got = read(commands, pending + *pending_size, capacity - 1 - *pending_size);
    if (got <= 0) fail("read commands");
    *pending_size += (size_t)got;
    pending[*pending_size] = '\0';
    char *line = pending;
    for (char *newline; (newline = strchr(line, '\n')) != NULL; line = newline + 1) {
        *newline = '\0';
        if (strncmp(line, "input ", 6) == 0) {
            inject(uhid, line + 6);
        } else if (strcmp(line, "unplug") == 0) {
            unplug(uhid);
        } else if (line[0] != '\0') {
            fprintf(stderr, "uhid-unit: unknown command: %s\n", line);
            exit(2);
        }
    }
    *pending_size = strlen(line);
    memmove(pending, line, *pending_size + 1);
    if (*pending_size == capacity - 1) {
        fprintf(stderr, "uhid-unit: command line too long\n");
        exit(2);
    }
}

int main(int argc, char **argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: uhid-unit wireless|wired|arcade NAME COMMAND_FIFO\n");
        return 2;
    }
    const struct unit_model *model = NULL;
    for (size_t i = 0; i < sizeof MODELS / sizeof MODELS[0]; ++i)
        if (strcmp(argv[1], MODELS[i].kind) == 0) model = &MODELS[i];
    if (model == NULL) {
        fprintf(stderr, "uhid-unit: unknown kind %s\n", argv[1]);
        return 2;
    }
    setvbuf(stdout, NULL, _IOLBF, 0);

    const int commands = open(argv[3], O_RDWR);
    if (commands < 0) fail(argv[3]);
    const int uhid = open("/dev/uhid", O_RDWR | O_CLOEXEC);
    if (uhid < 0) fail("/dev/uhid");
    create(uhid, model, argv[2]);

    char pending[4096];
    size_t pending_size = 0;
    struct pollfd watched[2] = {{.fd = uhid, .events = POLLIN}, {.fd = commands, .events = POLLIN}};
    for (;;) {
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            fail("poll");
        }
        if (watched[0].revents & POLLIN) answer_kernel(uhid);
        if (watched[1].revents & POLLIN) obey(uhid, commands, pending, &pending_size, sizeof pending);
    }
}
