// The drive-table lookups on a machine whose tables are set by hand.
#include "core/drive_tables.h"
#include "simulator/dos/host_services.h"

#include <gtest/gtest.h>

namespace {
class DriveTablesTest : public testing::Test {
  protected:
    DosMachine machine;
    std::string output;
    ActiveMachine binding{machine, output};

    void set_last_drive(uint8_t count) {
        machine.write8(DosMachine::list_of_lists_address.plus(list_of_lists::last_drive), count);
    }
};

TEST_F(DriveTablesTest, CdsEntriesLieInTheArraySegment) {
    FarPtr array = DosMachine::cds_array_address;
    for (int16_t index = 0; index < 5; ++index) {
        FarPtr entry = drive_cds(index);
        EXPECT_EQ(entry.segment, array.segment);
        EXPECT_EQ(entry.offset, array.offset + 88 * index);
    }
}

TEST_F(DriveTablesTest, CdsLookupStopsAtLastDrive) {
    EXPECT_FALSE(drive_cds(4).is_null());
    EXPECT_TRUE(drive_cds(5).is_null());
    EXPECT_TRUE(drive_cds(26).is_null());
    EXPECT_TRUE(drive_cds(-1).is_null());
    set_last_drive(0);
    EXPECT_TRUE(drive_cds(0).is_null());
    set_last_drive(200); // taken as unsigned, not as -56
    EXPECT_FALSE(drive_cds(199).is_null());
}

TEST_F(DriveTablesTest, CdsOffsetWrapsWithinTheSegment) {
    FarPtr lol = DosMachine::list_of_lists_address;
    machine.write16(lol.plus(list_of_lists::cds_array), 0xFFF0);
    EXPECT_EQ(drive_cds(1).offset, 0x0048);
    EXPECT_EQ(drive_cds(1).segment, DosMachine::cds_array_address.segment);
}

TEST_F(DriveTablesTest, EachDrivesBlockIsFoundAlongTheChain) {
    for (int16_t position = 0; position < 4; ++position)
        EXPECT_EQ(drive_dpb(position).offset,
                  DosMachine::dpb_chain_address.offset + DosMachine::dpb_size * position);
    EXPECT_TRUE(drive_dpb(4).is_null());
    EXPECT_TRUE(drive_dpb(-1).is_null());
}

TEST_F(DriveTablesTest, ChainEndIsTheOffsetAloneAndCanBeTheFirstLink) {
    FarPtr lol = DosMachine::list_of_lists_address;
    FarPtr second_link = DosMachine::dpb_chain_address.plus(dpb_block::next_dpb);
    machine.write16(second_link.plus(2), 0x1234); // segment of the end marker is not looked at
    machine.write16(second_link, 0xFFFF);
    EXPECT_FALSE(drive_dpb(0).is_null());
    EXPECT_TRUE(drive_dpb(1).is_null());
    machine.write16(lol.plus(list_of_lists::first_dpb), 0xFFFF);
    EXPECT_TRUE(drive_dpb(0).is_null());
}

TEST_F(DriveTablesTest, JoinCountChangesAsAByte) {
    FarPtr count = DosMachine::list_of_lists_address.plus(list_of_lists::join_count);
    machine.write8(count, 255);
    DosMachine before = machine;
    EXPECT_EQ(read_join_count(), 255);
    add_to_join_count(1);
    EXPECT_EQ(machine.read8(count), 0);
    add_to_join_count(-1);
    EXPECT_EQ(machine.memory, before.memory);
}

TEST_F(DriveTablesTest, EntryIsReadAndWrittenWhole) {
    FarPtr address = drive_cds(2);
    CdsEntry entry;
    ASSERT_TRUE(read_drive_entry(2, entry));
    EXPECT_EQ(entry.address.offset, address.offset);
    EXPECT_EQ(entry.address.segment, address.segment);
    EXPECT_STREQ(entry.path, "C:\\");
    EXPECT_EQ(entry.flags, CDS_PHYSICAL);
    EXPECT_EQ(entry.dpb.offset, DosMachine::dpb_chain_address.offset + 2 * DosMachine::dpb_size);
    EXPECT_EQ(entry.start_cluster, 0xFFFF);
    EXPECT_EQ(entry.root_offset, 2);

    DosMachine before = machine;
    cds_write(entry);
    EXPECT_EQ(machine.memory, before.memory);
    entry.root_offset = 0x1234;
    entry.address = drive_cds(4);
    cds_write(entry);
    FarPtr e = drive_cds(4);
    EXPECT_EQ(machine.read16(e.plus(cds_entry::root_offset)), 0x1234);
    for (uint16_t i = 0; i < cds_entry::size; ++i) {
        if (i != cds_entry::root_offset && i != cds_entry::root_offset + 1) {
            EXPECT_EQ(machine.read8(e.plus(i)), machine.read8(address.plus(i))) << i;
        }
    }
}

TEST(DriveIndex, ComesFromTheUpperCasedFirstCharacter) {
    EXPECT_EQ(drive_index('a'), 0);
    EXPECT_EQ(drive_index('Z'), 25);
    EXPECT_EQ(drive_index('@'), -1);
    EXPECT_EQ(drive_index('['), 26);
    EXPECT_GT(drive_index('\xE1'), 25); // no upper-casing beyond ASCII
}
} // namespace
