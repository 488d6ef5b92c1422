-- The product tables the importers write, for Microsoft SQL Server.
-- Text lengths are the widths the importers write. NVARCHAR keeps Turkish letters whatever
-- the database's collation. Kept column for column in step with sqlite.sql and postgresql.sql.

CREATE TABLE CARI (
    CARI_KOD     NVARCHAR(11) NOT NULL PRIMARY KEY,
    FIRMA_ADI    NVARCHAR(45),
    YETKILI_ADI  NVARCHAR(25),
    ADRES_1      NVARCHAR(45),
    ADRES_2      NVARCHAR(45),
    SEMT         NVARCHAR(12),
    ILI          NVARCHAR(25),
    TEL1         NVARCHAR(17),
    TEL2         NVARCHAR(17),
    FAKS         NVARCHAR(17),
    VD           NVARCHAR(20),
    VN           NVARCHAR(17),
    CARI_GRP_KOD NVARCHAR(1)
);

-- The stock number counter: its one row holds the number the next stock item receives.
CREATE TABLE NEWSTOK (
    YENINO BIGINT
);

CREATE TABLE STOK (
    STOK_NO       BIGINT NOT NULL PRIMARY KEY,
    STOK_KOD_NO   NVARCHAR(25) NOT NULL,
    STOK_ADI_TR   NVARCHAR(45),
    MARKAKOD      NVARCHAR(15) NOT NULL,
    MODEL_NO      NVARCHAR(10),
    ACILIS_TRH    DATETIME,
    GRUP_NO       NVARCHAR(11),
    BIRIMI        NVARCHAR(5),
    STOK_ADI_ING  NVARCHAR(45),
    KDV           INT,
    ORJ           NVARCHAR(1),
    YENI_KOD_SON  NVARCHAR(20),
    RAF_YERI      NVARCHAR(7),
    SAT_FYT_TL    FLOAT,
    SAT_FYT_USD   FLOAT,
    SAT_FYT_DOVIZ FLOAT,
    FYT_KUR       NVARCHAR(5),
    UNIQUE (MARKAKOD, STOK_KOD_NO)
);

-- Which vehicle models a stock code belongs to.
CREATE TABLE PARACTIP (
    PA_STOK  NVARCHAR(25) NOT NULL,
    PA_MODEL NVARCHAR(10) NOT NULL,
    PRIMARY KEY (PA_STOK, PA_MODEL)
);

-- Labour operations.
CREATE TABLE FRT (
    FRT_KODU       NVARCHAR(15) NOT NULL,
    MODEL_KODU     NVARCHAR(15) NOT NULL,
    FRT_ADI        NVARCHAR(45),
    FRT_ZAMAN      FLOAT,
    BIRIM_FIYAT_TL FLOAT,
    KDV            FLOAT,
    KBMY           NVARCHAR(1),
    PRIMARY KEY (FRT_KODU, MODEL_KODU)
);

-- Vehicles.
CREATE TABLE ARAC (
    SASE_NO        NVARCHAR(30) NOT NULL PRIMARY KEY,
    MOTOR_NO       NVARCHAR(25),
    CARI_KOD       NVARCHAR(11),
    ARC_MODEL_KODU NVARCHAR(15),
    ARC_MODEL_TRH  SMALLINT,
    PLAKA          NVARCHAR(15),
    KDV            FLOAT,
    GARANTI_BAS    DATE,
    ARC_RENK_KODU  NVARCHAR(5)
);
